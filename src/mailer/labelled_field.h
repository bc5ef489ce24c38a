// Dialog layout: an input line placed behind its label on one row.
#pragma once

#include <cstdint>
#include <string_view>

class TGroup;
class TInputLine;

// Characters of a label text that are shown (every "~" marks a hot key and is not).
uint16_t VisibleLength(std::string_view Text);

// The label takes VisibleLength(LabelText) columns at (X, Y); one blank column behind it
// the input line gets Width columns. The input line is inserted first, then its label.
void InsertLabelledField(TGroup* Owner, std::string_view LabelText, TInputLine* Field, int Width, int Y,
                         int X);
