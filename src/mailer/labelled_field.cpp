/*
 * Places a label and its input line on one row, measuring the label without its hot key marks.
 */
#include "mailer/labelled_field.h"

#include <algorithm>

#include "tui/controls/input_line.h"
#include "tui/controls/label.h"
#include "tui/group.h"

uint16_t VisibleLength(std::string_view Text) {
  return static_cast<uint16_t>(Text.size() - static_cast<size_t>(std::count(Text.begin(), Text.end(), '~')));
}

void InsertLabelledField(TGroup* Owner, std::string_view LabelText, TInputLine* Field, int Width, int Y,
                         int X) {
  // "~S~hort Name: " has 14 characters, 12 of them shown; at X 30 the field starts in column 43.
  const int w = VisibleLength(LabelText);
  Field->SetBounds(TRect(X + w + 1, Y, X + w + 1 + Width, Y + 1));
  Owner->Insert(Field);
  Owner->Insert(new TLabel(TRect(X, Y, X + w, Y + 1), LabelText, Field));
}
