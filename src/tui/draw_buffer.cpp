/*
 * Composes a row of character cells in memory, which a view then writes to the screen. Writes are
 * clipped to the columns 0 to MaxViewWidth - 1, so callers may pass positions partly outside.
 */
#include "tui/draw_buffer.h"

#include <algorithm>
#include <cctype>

void TDrawBuffer::MoveChar(int Indent, uint8_t C, TAttr Attr, int Count) {
  // With both a character and an attribute, whole cells are filled at once. Indent 510 with Count
  // 10 fills just the last 2.
  if (C && Attr && Indent >= 0) {
    int n = std::min(Count, MaxViewWidth - Indent);
    if (n > 0) std::fill_n(Cells.begin() + Indent, n, TScreenCell{C, Attr});
    return;
  }
  // Handles negative indents and the cases where one half of the cell must be kept.
  for (int i = Indent; i < Indent + Count && i < MaxViewWidth; ++i) {
    if (i < 0) continue;
    if (C) Cells[i].Ch = C;
    if (Attr) Cells[i].Attr = Attr;
  }
}

int TDrawBuffer::MoveStr(int Indent, std::string_view S, TAttr Attr) {
  int n = 0;
  for (char ch : S) {
    int i = Indent + n;
    if (i >= MaxViewWidth) break;
    // Characters left of column 0 are skipped but still advance the position: "Hello" at -2 puts
    // "llo" at column 0.
    if (i >= 0) {
      Cells[i].Ch = static_cast<uint8_t>(ch);
      if (Attr) Cells[i].Attr = Attr;
    }
    ++n;
  }
  return n;
}

int TDrawBuffer::MoveCStr(int Indent, std::string_view S, TAttr Normal, TAttr Highlight) {
  int n = 0;
  bool hot = false;
  for (char ch : S) {
    // A tilde switches the attribute and takes no column: "~O~K" fills two cells, with O
    // highlighted.
    if (ch == '~') { hot = !hot; continue; }
    int i = Indent + n;
    if (i >= MaxViewWidth) break;
    if (i >= 0) {
      Cells[i].Ch = static_cast<uint8_t>(ch);
      Cells[i].Attr = hot ? Highlight : Normal;
    }
    ++n;
  }
  return n;
}

void TDrawBuffer::PutAttribute(int Indent, TAttr Attr) {
  if (Indent >= 0 && Indent < MaxViewWidth) Cells[Indent].Attr = Attr;
}

void TDrawBuffer::PutChar(int Indent, uint8_t C) {
  if (Indent >= 0 && Indent < MaxViewWidth) Cells[Indent].Ch = C;
}

int CStrLen(std::string_view S) {
  int n = 0;
  for (char c : S) if (c != '~') ++n;
  return n;
}

char HotKey(std::string_view S) {
  auto p = S.find('~');
  // No tilde, or one at the very end, means no hot key.
  if (p == std::string_view::npos || p + 1 >= S.size()) return 0;
  // The unsigned cast is needed because toupper is undefined for negative values, which characters
  // above 0x7F may have.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(S[p + 1])));
}
