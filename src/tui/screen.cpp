#include "tui/screen.h"

int TScreen::Width = 0;
int TScreen::Height = 0;
std::vector<TScreenCell> TScreen::Cells;
std::vector<const TView*> TScreen::CellOwner;
TPoint TScreen::CursorPos;
bool TScreen::CursorVisible = false;
bool TScreen::CursorBlock = false;
bool TScreen::Dirty = true;

void TScreen::Resize(int width, int height) {
  Width = width < 1 ? 1 : width;
  Height = height < 1 ? 1 : height;
  Cells.assign(static_cast<size_t>(Width) * Height, TScreenCell{});
  CellOwner.assign(Cells.size(), nullptr);
  Dirty = true;
}

TScreenFrame TScreen::Frame() {
  TScreenFrame f;
  f.Width = Width;
  f.Height = Height;
  f.Cells = Cells.data();
  f.Cursor = CursorPos;
  f.CursorVisible = CursorVisible;
  f.CursorBlock = CursorBlock;
  return f;
}
