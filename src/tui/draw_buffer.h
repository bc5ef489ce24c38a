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
  void MoveChar(int Indent, uint8_t C, TAttr Attr, int Count);
  // Writes s from indent; returns the number of cells written.
  int MoveStr(int Indent, std::string_view S, TAttr Attr);
  // Writes s with '~' toggling between the two attributes (hot keys); tildes are not shown.
  int MoveCStr(int Indent, std::string_view S, TAttr Normal, TAttr Highlight);
  void PutAttribute(int Indent, TAttr Attr);
  void PutChar(int Indent, uint8_t C);
  const TScreenCell* Data() const { return Cells.data(); }
  TScreenCell& operator[](int I) { return Cells[static_cast<size_t>(I)]; }

 private:
  std::array<TScreenCell, MaxViewWidth> Cells{};
};

// Length of a text without its '~' marks.
int CStrLen(std::string_view S);
// The hot-key character of a "~X~" text, upper case, or 0.
char HotKey(std::string_view S);
