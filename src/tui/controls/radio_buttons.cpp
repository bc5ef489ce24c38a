#include "tui/controls/radio_buttons.h"

void TRadioButtons::Draw() { DrawBox(" ( ) ", '\x07'); }
bool TRadioButtons::Mark(int item) { return item == Value; }
void TRadioButtons::MovedTo(int item) { Value = static_cast<uint16_t>(item); }
void TRadioButtons::Press(int item) { Value = static_cast<uint16_t>(item); }

void TRadioButtons::SetData(const void* rec) {
  TCluster::SetData(rec);
  if (Value < Strings.size()) Sel = Value;
}
