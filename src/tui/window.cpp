/*
 * Gives a group a frame, a title and the window commands: resize, close, zoom, Tab between views
 * and selection by number. The group handles each event first, so a child that clears one keeps it
 * from the window. Closing does not delete at once: the window leaves its owner and waits in a
 * list until DestroyPending runs.
 */
#include "tui/window.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<TView*>& Pending() {
  static std::vector<TView*> list;
  return list;
}
}  // namespace

void DestroyLater(TView* p) {
  if (!p) return;
  if (p->Owner) p->Owner->Remove(p);
  Pending().push_back(p);
}

void DestroyPending() {
  auto& list = Pending();
  // Each view leaves the list before its destructor runs, so a destructor may itself call
  // DestroyLater; the loop goes on until nothing is left.
  while (!list.empty()) {
    TView* p = list.back();
    list.pop_back();
    delete p;
  }
}

TWindow::TWindow(const TRect& bounds, std::string_view title, int number)
    : TGroup(bounds), ZoomRect(bounds), Number(number), Title(title) {
  State |= sfShadow;
  Options |= ofSelectable | ofTopSelect;
  GrowMode = gfGrowAll | gfGrowRel;
  Frame = new TFrame(GetExtent());
  Insert(Frame);
}

void TWindow::Close() {
  if (Valid(cmClose)) DestroyLater(this);
}

std::string TWindow::GetTitle(int) { return Title; }

bool TWindow::IsZoomed() const {
  return Owner && Size == Owner->Size && Origin == TPoint{0, 0};
}

void TWindow::Zoom() {
  if (!Owner) return;
  TPoint mn, mx;
  SizeLimits(mn, mx);
  if (Size != mx || Origin != TPoint{0, 0}) {
    // A window squeezed by a small screen un-zooms to the size it wants, not the squeeze.
    bool squeezed = Placement.Known && GetBounds() == Placement.Placed;
    ZoomRect = squeezed ? Placement.Own : GetBounds();
    Locate(TRect(0, 0, mx.X, mx.Y));
  } else {
    // Back to the saved bounds, kept on the owner if the screen has shrunk since.
    TRect r = ZoomRect;
    // A saved (30,10)-(70,20) on an owner now 60x16 keeps its 40x10 size, while x falls from 30 to
    // 20 and y from 10 to 6.
    int w = std::min(r.Width(), mx.X), h = std::min(r.Height(), mx.Y);
    int x = std::clamp(r.A.X, 0, std::max(0, mx.X - w));
    int y = std::clamp(r.A.Y, 0, std::max(0, mx.Y - h));
    Locate(TRect(x, y, x + w, y + h));
  }
  DrawView();
}

void TWindow::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.What == evCommand) {
    switch (event.Message.Command) {
      case cmResize:
        if ((Flags & (wfMove | wfGrow)) && Owner) {
          TPoint mn, mx;
          SizeLimits(mn, mx);
          if (!(Flags & wfGrow)) mn = mx = Size;  // moved only, never squeezed
          // wfMove and wfGrow have the same bits as dmDragMove and dmDragGrow, so they go straight
          // into the mode. The event is a command, so DragView takes its keyboard branch.
          DragView(event, DragMode | (Flags & (wfMove | wfGrow)), Owner->GetExtent(), mn, mx);
          ClearEvent(event);
        }
        break;
      case cmClose:
        if ((Flags & wfClose) && (!event.Message.InfoPtr || event.Message.InfoPtr == this)) {
          ClearEvent(event);
          // A modal window is still being executed, so it is asked to cancel instead of being
          // removed under its caller.
          if (State & sfModal) PutEvent(TEvent::Command(cmCancel));
          else Close();
        }
        break;
      case cmZoom:
        if ((Flags & wfZoom) && (!event.Message.InfoPtr || event.Message.InfoPtr == this)) {
          Zoom();
          ClearEvent(event);
        }
        break;
    }
  } else if (event.What == evKeyDown) {
    if (event.KeyDown.KeyCode == kbTab) { FocusNext(true); ClearEvent(event); }
    else if (event.KeyDown.KeyCode == kbShiftTab) { FocusNext(false); ClearEvent(event); }
  } else if (event.What == evBroadcast && event.Message.Command == cmSelectWindowNum &&
             event.Message.InfoLong == Number && Number != wnNoNumber &&
             (Options & ofSelectable)) {
    Select();
    ClearEvent(event);
  }
}

void TWindow::SetState(uint16_t state, bool enable) {
  TGroup::SetState(state, enable);
  if (state & sfSelected) {
    SetState(sfActive, enable);
    if (Frame) Frame->SetState(sfActive, enable);
    auto toggle = [&](uint16_t cmd, bool on) {
      // Deselecting disables all five commands whatever the flags. When the selection passes
      // between windows, the old one must be deselected first, or the new one's commands end up
      // disabled.
      if (enable && on) EnableCommand(cmd); else DisableCommand(cmd);
    };
    toggle(cmNext, true);
    toggle(cmPrev, true);
    toggle(cmResize, Flags & (wfMove | wfGrow));
    toggle(cmClose, Flags & wfClose);
    toggle(cmZoom, Flags & wfZoom);
  }
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
  TView::SizeLimits(min, max);
  min = MinWinSize;
}

TAttr TWindow::MapColor(TColorRole role) const { return WindowColor(Palette, role); }
