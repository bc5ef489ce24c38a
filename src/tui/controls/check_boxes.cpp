#include "tui/controls/check_boxes.h"

void TCheckBoxes::Draw() { DrawBox(" [ ] ", 'X'); }
bool TCheckBoxes::Mark(int item) { return item < 16 && (Value & (1u << item)); }
void TCheckBoxes::Press(int item) {
  if (item < 16) Value = static_cast<uint16_t>(Value ^ (1u << item));
}
