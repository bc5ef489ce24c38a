#pragma once

#include <string>
#include <vector>

#include "tui/driver/driver.h"

// A screen's cells for a driver or writer to show: blue text throughout until Put
// changes some, the cursor shown.
struct TTestScreen {
  int W, H;
  std::vector<TScreenCell> Cells;
  TPoint Cursor;
  TTestScreen(int w, int h, TPoint cursor = {0, 0})
      : W(w), H(h), Cells(static_cast<size_t>(w) * h, TScreenCell{' ', 0x1E}), Cursor(cursor) {}
  TScreenFrame Frame() const {
    TScreenFrame f;
    f.Width = W;
    f.Height = H;
    f.Cells = Cells.data();
    f.Cursor = Cursor;
    f.CursorVisible = true;
    return f;
  }
  void Put(int x, int y, const std::string& text, TAttr attr) {
    for (size_t i = 0; i < text.size(); ++i)
      Cells[y * W + x + static_cast<int>(i)] = {static_cast<uint8_t>(text[i]), attr};
  }
};
