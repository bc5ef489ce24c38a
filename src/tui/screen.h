// The screen model: one grid of cells that the views paint and the driver shows.
#pragma once

#include <vector>

#include "tui/driver/driver.h"
#include "base/geometry.h"

class TView;

// The lists are never destroyed: static views reach them from their destructors, which may
// run after this file's statics would have ended.
struct TScreen {
  static int Width;
  static int Height;
  static std::vector<TScreenCell>& Cells;
  static std::vector<const TView*>& CellOwner;  // which view wrote each cell last
  static TPoint CursorPos;
  static bool CursorVisible;
  static bool CursorBlock;
  static bool Dirty;  // the whole screen must be painted again
  // Views that asked to be drawn again; painted alone when nothing lies over them.
  static std::vector<TView*>& DirtyViews;
  static bool CursorDirty;  // only the cursor moved or changed shape
  static bool PartialPaint;  // set while views are painted on their own

  static void RequestDraw(TView* v);
  static void Forget(const TView* v);

  static void Resize(int width, int height);
  static TScreenCell* Row(int y) { return &Cells[static_cast<size_t>(y) * Width]; }
  static TScreenFrame Frame();
};
