#include "tui/draw_buffer.h"

#include <algorithm>
#include <cctype>

void TDrawBuffer::MoveChar(int indent, uint8_t c, TAttr attr, int count) {
  if (c && attr && indent >= 0) {
    int n = std::min(count, MaxViewWidth - indent);
    if (n > 0) std::fill_n(Cells.begin() + indent, n, TScreenCell{c, attr});
    return;
  }
  for (int i = indent; i < indent + count && i < MaxViewWidth; ++i) {
    if (i < 0) continue;
    if (c) Cells[i].Ch = c;
    if (attr) Cells[i].Attr = attr;
  }
}

int TDrawBuffer::MoveStr(int indent, std::string_view s, TAttr attr) {
  int n = 0;
  for (char ch : s) {
    int i = indent + n;
    if (i >= MaxViewWidth) break;
    if (i >= 0) {
      Cells[i].Ch = static_cast<uint8_t>(ch);
      if (attr) Cells[i].Attr = attr;
    }
    ++n;
  }
  return n;
}

int TDrawBuffer::MoveCStr(int indent, std::string_view s, TAttr normal, TAttr highlight) {
  int n = 0;
  bool hot = false;
  for (char ch : s) {
    if (ch == '~') { hot = !hot; continue; }
    int i = indent + n;
    if (i >= MaxViewWidth) break;
    if (i >= 0) {
      Cells[i].Ch = static_cast<uint8_t>(ch);
      Cells[i].Attr = hot ? highlight : normal;
    }
    ++n;
  }
  return n;
}

void TDrawBuffer::PutAttribute(int indent, TAttr attr) {
  if (indent >= 0 && indent < MaxViewWidth) Cells[indent].Attr = attr;
}

void TDrawBuffer::PutChar(int indent, uint8_t c) {
  if (indent >= 0 && indent < MaxViewWidth) Cells[indent].Ch = c;
}

int CStrLen(std::string_view s) {
  int n = 0;
  for (char c : s) if (c != '~') ++n;
  return n;
}

char HotKey(std::string_view s) {
  auto p = s.find('~');
  if (p == std::string_view::npos || p + 1 >= s.size()) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(s[p + 1])));
}
