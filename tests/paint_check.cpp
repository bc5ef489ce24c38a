// Linked into every test program that draws: each partial paint is checked against a whole
// one, so a view that changed without asking to be drawn fails its test.
#include "tui/program.h"

namespace {
const bool PaintChecked = (TProgram::CheckPaint = true);
}  // namespace
