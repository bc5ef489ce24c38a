// A row of cells that a view fills before writing it to the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tui/driver/driver.h"

constexpr int MaxViewWidth = 512;

class TDrawBuffer {
 public:
  // Fills count cells from indent with c (0: keep the char) and attr (0: keep the attr).
  void MoveChar(int indent, uint8_t c, TAttr attr, int count);
  // Writes s from indent; returns the number of cells written.
  int MoveStr(int indent, std::string_view s, TAttr attr);
  // Writes s with '~' toggling between the two attributes (hot keys); tildes are not shown.
  int MoveCStr(int indent, std::string_view s, TAttr normal, TAttr highlight);
  void PutAttribute(int indent, TAttr attr);
  void PutChar(int indent, uint8_t c);
  const TScreenCell* Data() const { return Cells.data(); }
  TScreenCell& operator[](int i) { return Cells[static_cast<size_t>(i)]; }

 private:
  std::array<TScreenCell, MaxViewWidth> Cells{};
};

// Length of a text without its '~' marks.
int CStrLen(std::string_view s);
// The hot-key character of a "~X~" text, upper case, or 0.
char HotKey(std::string_view s);
