/*
 * Flips one bit per press; items past 15 have no bit and stay unmarked.
 */
#include "tui/controls/check_boxes.h"

void TCheckBoxes::Draw() { DrawBox(" [ ] ", 'X'); }
bool TCheckBoxes::Mark(int Item) { return Item < 16 && (Value & (1u << Item)); }
void TCheckBoxes::Press(int Item) {
  if (Item < 16) Value = static_cast<uint16_t>(Value ^ (1u << Item));
}
