/*
 * Paints a one-row frame line with a position and a modified mark; SetValue stores new values and
 * redraws when one of them differs.
 */
#include "tui/editor/indicator.h"

#include <string>

namespace {
constexpr uint8_t chFrameLine = 0xCD;  // the active frame's double line
constexpr uint8_t chModified = '*';
}  // namespace

TIndicator::TIndicator(const TRect& bounds) : TView(bounds) {
  GrowMode = gfGrowLoY | gfGrowHiY;
}

void TIndicator::Draw() {
  TAttr a = GetColor(crIndicator);
  TDrawBuffer b;
  b.MoveChar(0, chFrameLine, a, Size.X);
  if (Modified) b.PutChar(0, chModified);
  std::string line = std::to_string(Location.Y + 1), col = std::to_string(Location.X + 1);
  std::string s = " " + line + ":" + col + " ";
  // The colon stays in column 8 while the line number fits.
  int x = std::max(1, 8 - static_cast<int>(line.size()) - 1);
  b.MoveStr(x, s.substr(0, std::max(0, Size.X - x)), a);
  WriteLine(0, 0, Size.X, 1, b);
}

void TIndicator::SetValue(TPoint location, bool modified) {
  if (location == Location && modified == Modified) return;
  Location = location;
  Modified = modified;
  DrawView();
}
