#include "tui/desktop.h"

#include <algorithm>

#include "tui/screen.h"
#include "tui/window.h"

TBackground::TBackground(const TRect& Bounds, uint8_t Pattern) : TView(Bounds), Pattern(Pattern) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, Pattern, GetColor(crBackground), Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
}

TDeskTop::TDeskTop(const TRect& Bounds) : TGroup(Bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Background = new TBackground(GetExtent(), 0xB0);
  Insert(Background);
}

std::vector<TView*> TDeskTop::TileableWindows() {
  std::vector<TView*> list;
  ForEach([&](TView* P) {
    if ((P->Options & ofTileable) && (P->State & sfVisible)) list.push_back(P);
  });
  return list;
}

void TDeskTop::Cascade(const TRect& R) {
  auto wins = TileableWindows();
  if (wins.empty()) return;
  int n = static_cast<int>(wins.size());
  TPoint mn, mx;
  wins.front()->SizeLimits(mn, mx);
  if (R.Width() - (n - 1) < mn.X || R.Height() - (n - 1) < mn.Y) return;
  // Backmost first, each one step further in.
  for (int i = 0; i < n; ++i) {
    TView* p = wins[static_cast<size_t>(n - 1 - i)];
    p->Locate(TRect(R.A.X + i, R.A.Y + i, R.B.X, R.B.Y));
  }
}

void TDeskTop::Tile(const TRect& R) {
  auto wins = TileableWindows();
  if (wins.empty()) return;
  int n = static_cast<int>(wins.size());
  int cols = 1;
  while (cols * cols < n) ++cols;
  int rows = (n + cols - 1) / cols;
  int i = 0;
  for (int c = 0; c < cols && i < n; ++c) {
    // Earlier columns take the remainder rows when the count does not divide.
    int inCol = n / cols + (c < n % cols ? 1 : 0);
    if (n % cols == 0) inCol = rows;
    int x1 = R.A.X + R.Width() * c / cols, x2 = R.A.X + R.Width() * (c + 1) / cols;
    for (int k = 0; k < inCol && i < n; ++k, ++i) {
      int y1 = R.A.Y + R.Height() * k / inCol, y2 = R.A.Y + R.Height() * (k + 1) / inCol;
      wins[static_cast<size_t>(i)]->Locate(TRect(x1, y1, x2, y2));
    }
  }
}

void TDeskTop::HandleEvent(TEvent& Event) {
  TGroup::HandleEvent(Event);
  if (Event.What != evCommand) return;
  auto selectable = [](TView* P) {
    return (P->State & sfVisible) && (P->Options & ofSelectable);
  };
  switch (Event.Message.Command) {
    case cmNext:
      // The current window goes to the back, which brings the next one to the front.
      if (Current && Valid(cmReleasedFocus)) {
        Current->PutInFrontOf(Background);
        ClearEvent(Event);
      }
      break;
    case cmPrev: {
      if (!Valid(cmReleasedFocus)) break;
      // The backmost window comes to the front.
      for (TView* p : Children) {
        if (p != Background && selectable(p)) {
          p->MakeFirst();
          p->Select();
          break;
        }
      }
      ClearEvent(Event);
      break;
    }
  }
}

void TDeskTop::ChangeBounds(const TRect& Bounds) {
  TPoint old = Size;
  SetBounds(Bounds);
  TScreen::Dirty = true;
  for (TView* p : std::vector<TView*>(Children)) {
    if (p == Background) {
      p->ChangeBounds(GetExtent());
    } else if (auto* w = dynamic_cast<TWindow*>(p)) {
      PlaceWindow(w, old);
    } else {
      TRect r = p->GetBounds();
      int w2 = std::min(r.Width(), Size.X), h = std::min(r.Height(), Size.Y);
      int x = std::clamp(r.A.X, 0, std::max(0, Size.X - w2));
      int y = std::clamp(r.A.Y, 0, std::max(0, Size.Y - h));
      p->Locate(TRect(x, y, x + w2, y + h));
    }
  }
  DrawView();
}

void TDeskTop::PlaceWindow(TWindow* W, TPoint Old) {
  auto centred = [](int At, int Size, int Room) { return At == std::max(0, (Room - Size) / 2); };
  TWindow::TPlacement& pl = W->Placement;
  TRect cur = W->GetBounds();
  if (!pl.Known || cur != pl.Placed) {
    // Moved, sized or zoomed since the desktop placed it: where it is now is its own place.
    pl.Own = cur;
    pl.CentreX = (W->Options & ofCenterX) || centred(cur.A.X, cur.Width(), Old.X);
    pl.CentreY = (W->Options & ofCenterY) || centred(cur.A.Y, cur.Height(), Old.Y);
  }
  bool grows = W->Flags & wfGrow;
  TRect oldExtent(0, 0, Old.X, Old.Y);
  // A window that filled the desktop (zoomed, or made that way) keeps filling it.
  if (grows && pl.Own == oldExtent) pl.Own = GetExtent();
  if (W->ZoomRect == oldExtent) W->ZoomRect = GetExtent();

  TPoint s = pl.Own.Size();
  if (grows) {
    // Squeezed to the screen for now; Own keeps its size for when the screen grows.
    s.X = std::min(s.X, Size.X);
    s.Y = std::min(s.Y, Size.Y);
  }
  auto place = [&](int At, int Size, int Room, bool Centre) {
    if (Centre && !grows) return std::max(0, (Room - Size) / 2);
    return std::clamp(At, 0, std::max(0, Room - Size));
  };
  int x = place(pl.Own.A.X, s.X, Size.X, pl.CentreX);
  int y = place(pl.Own.A.Y, s.Y, Size.Y, pl.CentreY);
  TRect r(x, y, x + s.X, y + s.Y);
  if (grows) {
    W->Locate(r);
  } else if (r != cur) {
    // A dialog keeps its own size even on a screen too small for it (it is clipped).
    W->ChangeBounds(r);
  }
  pl.Placed = W->GetBounds();
  pl.Known = true;
}
