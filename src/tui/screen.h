// The screen model: one grid of cells that the views paint and the driver shows.
#pragma once

#include <vector>

#include "tui/driver/driver.h"
#include "tui/geometry.h"

class TView;

struct TScreen {
  static int Width;
  static int Height;
  static std::vector<TScreenCell> Cells;
  static std::vector<const TView*> CellOwner;  // which view wrote each cell last
  static TPoint CursorPos;
  static bool CursorVisible;
  static bool CursorBlock;
  static bool Dirty;  // a repaint is wanted

  static void Resize(int width, int height);
  static TScreenCell* Row(int y) { return &Cells[static_cast<size_t>(y) * Width]; }
  static TScreenFrame Frame();
};
