/*
 * Draws the border of a window and turns mouse presses on it into commands or drags. Window()
 * looks the owner up on each use; without a TWindow as owner the frame is a plain border that
 * ignores the mouse. Close and zoom are posted as commands addressed to the window, while moving
 * and resizing run inside DragView. The columns tested in HandleEvent repeat those painted in
 * Draw, so the two must change together.
 */
#include "tui/frame.h"

#include <algorithm>
#include <string>

#include "tui/window.h"

namespace {
// CP437 line drawing: double lines for the active window, single otherwise.
struct FrameChars { uint8_t tl, h, tr, v, bl, br; };
constexpr FrameChars kDouble{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
constexpr FrameChars kSingle{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
}  // namespace

TFrame::TFrame(const TRect& Bounds) : TView(Bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask |= evBroadcast;
}

TWindow* TFrame::Window() const { return dynamic_cast<TWindow*>(Owner); }

void TFrame::Draw() {
  TWindow* w = Window();
  // A dragged window gets single lines but keeps the active colour, which sets it apart from both
  // other states.
  bool active = (State & sfActive) && !(State & sfDragging);
  const FrameChars& fc = active ? kDouble : kSingle;
  TAttr frame = GetColor(active || (State & sfDragging) ? crFrameActive : crFramePassive);
  TAttr icon = GetColor(crFrameIcon);
  int width = Size.X;
  TDrawBuffer b;
  // Top line with title and icons
  b.MoveChar(0, fc.h, frame, width);
  b.PutChar(0, fc.tl);
  b.PutChar(width - 1, fc.tr);
  if (w) {
    // Ten columns are kept back for corners and icons. Width 30 and a title of 9 characters give
    // room 20, l = 11 and x = 9, so the text itself starts in column 10.
    int room = width - 10;
    std::string title = w->GetTitle(std::max(0, room));
    if (!title.empty() && room > 2) {
      if (static_cast<int>(title.size()) > room - 2) title.resize(room - 2);
      int l = static_cast<int>(title.size()) + 2;
      int x = std::max(1, (width - l) / 2);
      b.MoveStr(x, " " + title + " ", frame);
    }
    // One cell holds one digit, hence the limit below 10. At width 30 the digit is in column 27,
    // or in 23 when the zoom icon takes 25 to 27.
    if (w->Number != wnNoNumber && w->Number < 10 && width > 12) {
      int x = width - 3 - ((w->Flags & wfZoom) ? 4 : 0);
      b.PutChar(x, static_cast<uint8_t>('0' + w->Number));
    }
    if (State & sfActive) {
      if ((w->Flags & wfClose) && width >= 8) {
        b.MoveStr(2, "[ ]", frame);
        b.PutChar(3, 0xFE);
        b.PutAttribute(3, icon);
      }
      if ((w->Flags & wfZoom) && width >= 12) {
        b.MoveStr(width - 5, "[ ]", frame);
        b.PutChar(width - 4, w->IsZoomed() ? 0x12 : 0x18);
        b.PutAttribute(width - 4, icon);
      }
    }
  }
  WriteLine(0, 0, width, 1, b);
  // Sides with the interior blanked, unless a view of the window covers the interior
  // (an edit window's editor): then only the sides are drawn.
  bool covered = false;
  if (w) {
    // The inner rectangle is in the frame's own coordinates but is compared with bounds in the
    // window's, which works as long as the frame starts at the window's top left corner.
    TRect inner = GetExtent();
    inner.Grow(-1, -1);
    for (TView* v : w->Children)
      if (v != this && (v->State & sfVisible) && v->GetBounds() == inner) covered = true;
  }
  if (covered) {
    b.MoveChar(0, fc.v, frame, 1);
    WriteLine(0, 1, 1, std::max(0, Size.Y - 2), b);
    WriteLine(width - 1, 1, 1, std::max(0, Size.Y - 2), b);
  } else {
    b.MoveChar(0, ' ', frame, width);
    b.PutChar(0, fc.v);
    b.PutChar(width - 1, fc.v);
    WriteLine(0, 1, width, std::max(0, Size.Y - 2), b);
  }
  // Bottom line
  b.MoveChar(0, fc.h, frame, width);
  b.PutChar(0, fc.bl);
  b.PutChar(width - 1, fc.br);
  if (w && (State & sfActive) && (w->Flags & wfGrow) && width > 2) {
    b.MoveChar(width - 2, 0xC4, icon, 1);
    b.MoveChar(width - 1, 0xD9, icon, 1);
  }
  // In a window one row high the bottom line would overwrite the title line.
  if (Size.Y > 1) WriteLine(0, Size.Y - 1, width, 1, b);
}

void TFrame::HandleEvent(TEvent& Event) {
  TView::HandleEvent(Event);
  TWindow* w = Window();
  if (!w || Event.What != evMouseDown) return;
  TPoint m = MakeLocal(Event.Mouse.Where);
  if (m.Y == 0) {
    if ((w->Flags & wfClose) && (State & sfActive) && m.X >= 2 && m.X <= 4) {
      // The command waits until the mouse moves are used up, and is posted just when the pointer
      // is still on the top row; moving off that row first calls the close off.
      while (MouseEvent(Event, evMouseMove)) {}
      if (MakeLocal(Event.Mouse.Where).Y == 0) PutEvent(TEvent::Command(cmClose, w));
      ClearEvent(Event);
      return;
    }
    // A double click on the top row counts as zoom too, except on the close icon, which was tested
    // before.
    if ((w->Flags & wfZoom) && (State & sfActive) &&
        ((m.X >= Size.X - 5 && m.X <= Size.X - 3) || (Event.Mouse.EventFlags & meDoubleClick))) {
      PutEvent(TEvent::Command(cmZoom, w));
      ClearEvent(Event);
      return;
    }
    // Unlike the icons and the resize corner, moving does not need the window to be active.
    if (w->Flags & wfMove) {
      TPoint mn, mx;
      w->SizeLimits(mn, mx);
      w->DragView(Event, w->DragMode | dmDragMove, w->Owner->GetExtent(), mn, mx);
      ClearEvent(Event);
    }
  } else if ((State & sfActive) && m.Y == Size.Y - 1 && m.X >= Size.X - 2 && (w->Flags & wfGrow)) {
    TPoint mn, mx;
    w->SizeLimits(mn, mx);
    w->DragView(Event, w->DragMode | dmDragGrow, w->Owner->GetExtent(), mn, mx);
    ClearEvent(Event);
  }
}

void TFrame::SetState(uint16_t State, bool Enable) {
  TView::SetState(State, Enable);
  // State here is the parameter, the bits being changed, and not the member of the same name. Both
  // bits affect the line style chosen in Draw.
  if (State & (sfActive | sfDragging)) DrawView();
}
