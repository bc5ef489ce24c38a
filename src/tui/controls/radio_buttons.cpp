/*
 * Keeps the choice as a single index in Value, so moving to or pressing an item drops the previous
 * one.
 */
#include "tui/controls/radio_buttons.h"

void TRadioButtons::Draw() { DrawBox(" ( ) ", '\x07'); }
bool TRadioButtons::Mark(int Item) { return Item == Value; }
void TRadioButtons::MovedTo(int Item) { Value = static_cast<uint16_t>(Item); }
void TRadioButtons::Press(int Item) { Value = static_cast<uint16_t>(Item); }

void TRadioButtons::SetData(const void* Rec) {
  TCluster::SetData(Rec);
  // An index past the last item is not copied to Sel.
  if (Value < Strings.size()) Sel = Value;
}
