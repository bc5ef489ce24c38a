/*
 * Holds the shared screen state: the cell grid, the view that owns each cell, the cursor and the
 * list of views waiting to be redrawn. Views queue themselves through RequestDraw,
 * TProgram::Repaint empties the queue and paints, and Frame hands the result to the driver.
 */
#include "tui/screen.h"

#include <algorithm>

namespace {

// Storage built before any code runs and never destroyed.
template <class T>
union TLasting {
  constexpr TLasting() : Value() {}
  // A union does not destroy its members, so this empty body keeps Value alive through program
  // exit.
  ~TLasting() {}
  T Value;
};

constinit TLasting<std::vector<TScreenCell>> cells;
constinit TLasting<std::vector<const TView*>> cellOwner;
constinit TLasting<std::vector<TView*>> dirtyViews;

}  // namespace

int TScreen::Width = 0;
int TScreen::Height = 0;
constinit std::vector<TScreenCell>& TScreen::Cells = cells.Value;
constinit std::vector<const TView*>& TScreen::CellOwner = cellOwner.Value;
TPoint TScreen::CursorPos;
bool TScreen::CursorVisible = false;
bool TScreen::CursorBlock = false;
bool TScreen::Dirty = true;
constinit std::vector<TView*>& TScreen::DirtyViews = dirtyViews.Value;
bool TScreen::CursorDirty = false;
bool TScreen::PartialPaint = false;

// A pending whole repaint already covers v, and a view is queued only once.
void TScreen::RequestDraw(TView* v) {
  if (Dirty) return;
  if (std::find(DirtyViews.begin(), DirtyViews.end(), v) != DirtyViews.end()) return;
  // Past a handful of views a whole repaint is as cheap and simpler.
  if (DirtyViews.size() >= 16) { Dirty = true; DirtyViews.clear(); return; }
  DirtyViews.push_back(v);
}

// Keeps Repaint from following a pointer to a view that is gone.
void TScreen::Forget(const TView* v) {
  DirtyViews.erase(std::remove(DirtyViews.begin(), DirtyViews.end(), v), DirtyViews.end());
}

void TScreen::Resize(int width, int height) {
  Width = width < 1 ? 1 : width;
  Height = height < 1 ? 1 : height;
  Cells.assign(static_cast<size_t>(Width) * Height, TScreenCell{});
  // Same length as Cells, so one index, y * Width + x, serves both.
  CellOwner.assign(Cells.size(), nullptr);
  Dirty = true;
}

TScreenFrame TScreen::Frame() {
  TScreenFrame f;
  f.Width = Width;
  f.Height = Height;
  // Points into Cells without copying, so the frame is good only until the next Resize.
  f.Cells = Cells.data();
  f.Cursor = CursorPos;
  f.CursorVisible = CursorVisible;
  f.CursorBlock = CursorBlock;
  return f;
}
