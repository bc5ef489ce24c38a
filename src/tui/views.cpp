/*
 * Gives views their shared behaviour: geometry, painting, events, state and focus. Bounds are
 * stored relative to the owner, and global positions come from summing origins up the owner chain.
 * DrawView and state changes only mark the screen as needing work; the cells are written later,
 * when the program's Repaint calls Draw, which passes through WriteLine to WriteBuf. Events are
 * fetched through the owner chain too, so a view needs an owner before it can run a mouse or key
 * loop.
 */
#include "tui/views.h"

#include <algorithm>

#include "tui/group.h"
#include "tui/screen.h"

TView::TView(const TRect& bounds) { SetBounds(bounds); }

TView::~TView() {
  if (Owner) Owner->Remove(this);
  // The screen's lists hold raw pointers to views, so this one has to be forgotten before its
  // memory goes.
  TScreen::Forget(this);
}

TRect TView::GetBounds() const { return TRect(Origin, Origin + Size); }
TRect TView::GetExtent() const { return TRect(0, 0, Size.X, Size.Y); }

TRect TView::GetGlobalBounds() const {
  TPoint g = MakeGlobal({0, 0});
  return TRect(g, g + Size);
}

TRect TView::GetClipRect() const {
  // Up the owner chain once: cut to each owner's extent, then step into its owner's
  // coordinates.
  TRect clip = GetBounds();
  // The result is in global coordinates. A view at (5,2)-(30,10) in a 20x8 owner placed at (10,3)
  // is cut to (5,2)-(20,8), then moved to (15,5)-(30,11).
  for (const TGroup* o = Owner; o; o = o->Owner) {
    clip.Intersect(o->GetExtent());
    clip.Move(o->Origin.X, o->Origin.Y);
  }
  if (!Owner) clip = GetBounds();
  return clip;
}

void TView::SetBounds(const TRect& bounds) {
  Origin = bounds.A;
  Size = bounds.Size();
}

void TView::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  TScreen::Dirty = true;  // what lay under the old place shows again
}

void TView::CalcBounds(TRect& bounds, TPoint delta) {
  bounds = GetBounds();
  // s is the owner's new size and d its change, so the owner must already have its new bounds.
  // With gfGrowRel the edge keeps its proportion, rounded by half the old size: edge 40 in an
  // owner going from 80 to 120 gives (4800 + 40) / 80 = 60. An old size of zero (s == d) would
  // divide by zero, so the edge then stays.
  auto grow = [&](int& i, int d, int s) {
    if (GrowMode & gfGrowRel) {
      if (s != d) i = (i * s + ((s - d) >> 1)) / (s - d);
    } else {
      i += d;
    }
  };
  TPoint s = Owner ? Owner->Size : TPoint{};
  if (GrowMode & gfGrowLoX) grow(bounds.A.X, delta.X, s.X);
  if (GrowMode & gfGrowLoY) grow(bounds.A.Y, delta.Y, s.Y);
  if (GrowMode & gfGrowHiX) grow(bounds.B.X, delta.X, s.X);
  if (GrowMode & gfGrowHiY) grow(bounds.B.Y, delta.Y, s.Y);
  TPoint mn, mx;
  SizeLimits(mn, mx);
  bounds.B.X = bounds.A.X + std::clamp(bounds.B.X - bounds.A.X, mn.X, mx.X);
  bounds.B.Y = bounds.A.Y + std::clamp(bounds.B.Y - bounds.A.Y, mn.Y, mx.Y);
}

void TView::SizeLimits(TPoint& min, TPoint& max) {
  min = {0, 0};
  if (Owner) max = Owner->Size; else max = {32767, 32767};
}

// The top left corner stays and only the size is clamped. When the owner is smaller than the
// view's minimum, the minimum wins, which also keeps the range given to std::clamp in order.
// Unchanged bounds cost no repaint.
void TView::Locate(TRect bounds) {
  TPoint mn, mx;
  SizeLimits(mn, mx);
  bounds.B.X = bounds.A.X + std::clamp(bounds.B.X - bounds.A.X, mn.X, std::max(mn.X, mx.X));
  bounds.B.Y = bounds.A.Y + std::clamp(bounds.B.Y - bounds.A.Y, mn.Y, std::max(mn.Y, mx.Y));
  if (bounds != GetBounds()) {
    ChangeBounds(bounds);
    DrawView();
  }
}

void TView::MoveTo(int x, int y) { Locate(TRect(x, y, x + Size.X, y + Size.Y)); }

TPoint TView::MakeGlobal(TPoint p) const {
  for (const TView* v = this; v; v = v->Owner) p += v->Origin;
  return p;
}

TPoint TView::MakeLocal(TPoint p) const {
  for (const TView* v = this; v; v = v->Owner) p -= v->Origin;
  return p;
}

bool TView::MouseInView(TPoint globalMouse) const {
  return GetExtent().Contains(MakeLocal(globalMouse));
}

void TView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', GetColor(crStaticText), Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
}

void TView::DrawView() { TScreen::RequestDraw(this); }

bool TView::Exposed() const {
  const TView* v = this;
  for (; v; v = v->Owner) {
    if (!(v->State & sfVisible)) return false;
    if (!v->Owner) break;
  }
  // Only a tree rooted at the screen-sized root view is on screen.
  return v && v->Origin == TPoint{0, 0} && TScreen::Width > 0 && !GetClipRect().Empty();
}

void TView::WriteBuf(int x, int y, int w, int h, const TDrawBuffer& b) {
  // Each row of the block takes w cells from b, like a one-row buffer repeated.
  if (TScreen::Cells.empty()) return;
  TRect clip = GetClipRect();
  clip.Intersect(TRect(0, 0, TScreen::Width, TScreen::Height));
  TPoint g = MakeGlobal({x, y});
  for (int row = 0; row < h; ++row) {
    int gy = g.Y + row;
    if (gy < clip.A.Y || gy >= clip.B.Y) continue;
    TScreenCell* line = TScreen::Row(gy);
    const TView** owners = &TScreen::CellOwner[static_cast<size_t>(gy) * TScreen::Width];
    // Columns cut off at the left are skipped in b as well. With g.X = -3, w = 10 and a clip
    // starting at 0, from is 0 and to is 7, so cells 3 to 9 of b land in columns 0 to 6.
    int from = std::max(g.X, clip.A.X), to = std::min(g.X + w, clip.B.X);
    if (from >= to) continue;
    std::copy(b.Data() + (from - g.X), b.Data() + (to - g.X), line + from);
    // The program shows the cursor only if the cell under it belongs to the view in focus, so each
    // write records its owner.
    std::fill(owners + from, owners + to, this);
  }
}

void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& b) { WriteBuf(x, y, w, h, b); }

TAttr TView::GetColor(TColorRole role) const { return MapColor(role); }

TAttr TView::MapColor(TColorRole role) const {
  return Owner ? Owner->MapColor(role) : AppColor(role);
}

void TView::SetCursor(int x, int y) { Cursor = {x, y}; DrawCursorState(); }
void TView::ShowCursor() { SetState(sfCursorVis, true); }
void TView::HideCursor() { SetState(sfCursorVis, false); }
void TView::BlockCursor() { SetState(sfCursorIns, true); }
void TView::NormalCursor() { SetState(sfCursorIns, false); }
void TView::DrawCursorState() { TScreen::CursorDirty = true; }

void TView::HandleEvent(TEvent& event) {
  if (event.What == evMouseDown) {
    if (!(State & (sfSelected | sfDisabled)) && (Options & ofSelectable)) {
      // The click that selects a view is used up by that, unless ofFirstClick lets it act too. If
      // the focus could not move, the click is always dropped.
      if (!Focus() || !(Options & ofFirstClick)) ClearEvent(event);
    }
  }
}

void TView::GetEvent(TEvent& event) {
  if (Owner) Owner->GetEvent(event);
  else event.What = evNothing;
}

void TView::PutEvent(const TEvent& event) {
  if (Owner) Owner->PutEvent(event);
}

void TView::ClearEvent(TEvent& event) {
  event.What = evNothing;
  // Message returns this pointer, which tells the sender which view took the event.
  event.Message.InfoPtr = this;
}

// Waits for an event in mask and discards others, keys included. False means the button was
// released, which ends a drag loop.
bool TView::MouseEvent(TEvent& event, uint16_t mask) {
  do {
    GetEvent(event);
  } while (!(event.What & (mask | evMouseUp)));
  return event.What != evMouseUp;
}

void TView::KeyEvent(TEvent& event) {
  do {
    GetEvent(event);
  } while (event.What != evKeyDown);
}

void TView::SetState(uint16_t state, bool enable) {
  if (enable) State |= state; else State &= ~state;
  // A view without an owner just keeps the flags: there is nobody to notify and nothing to
  // repaint.
  if (!Owner) return;
  if (state & sfVisible) {
    if (Owner->State & sfExposed) SetState(sfExposed, enable);
    if (enable) DrawView();
    if (Options & ofSelectable) Owner->ResetCurrent();
  }
  if (state & (sfCursorVis | sfCursorIns)) DrawCursorState();
  if (state & sfFocused) {
    DrawCursorState();
    Message(Owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
  }
  // Cursor bits need only the cursor placed again; a change to another bit repaints the whole
  // screen.
  if (state & ~(sfCursorVis | sfCursorIns)) TScreen::Dirty = true;
}

void TView::Show() { if (!(State & sfVisible)) SetState(sfVisible, true); }
void TView::Hide() { if (State & sfVisible) SetState(sfVisible, false); }

void TView::Select() {
  if (!(Options & ofSelectable)) return;
  if (Options & ofTopSelect) MakeFirst();
  else if (Owner) Owner->SetCurrent(this, normalSelect);
}

// Owners take the focus first, from the nearest selected or modal one inward. At each level the
// current view, if it has ofValidate, may refuse to let go; the result is then false and this view
// is not selected. True does not prove selection, as Select ignores views without ofSelectable.
bool TView::Focus() {
  bool result = true;
  if (!(State & (sfSelected | sfModal))) {
    if (Owner) {
      result = Owner->Focus();
      if (result) {
        if (!Owner->Current || !(Owner->Current->Options & ofValidate) ||
            Owner->Current->Valid(cmReleasedFocus))
          Select();
        else
          return false;
      }
    }
  }
  return result;
}

void TView::MakeFirst() { PutInFrontOf(nullptr); }

void TView::PutInFrontOf(TView* target) {
  // target null: to the very front.
  if (!Owner || target == this) return;
  TGroup* o = Owner;
  auto& ch = o->Children;
  auto it = std::find(ch.begin(), ch.end(), this);
  if (it == ch.end()) return;
  ch.erase(it);
  // Later children lie in front. The target is looked up after the erase, which invalidates
  // earlier iterators. Moving D in front of A turns {A,B,C,D} into {A,D,B,C}; a target that is not
  // a sibling counts as the very front.
  auto t = target ? std::find(ch.begin(), ch.end(), target) : ch.end();
  ch.insert(t == ch.end() ? ch.end() : t + 1, this);  // directly in front of target
  if (Options & ofSelectable) o->ResetCurrent();
  TScreen::Dirty = true;
}

TView* TView::TopView() {
  TView* p = this;
  while (p && !(p->State & sfModal)) p = p->Owner;
  return p;
}

uint16_t TView::Execute() { return cmCancel; }

// A view that can be modal must override this, because TopView would return that view itself and
// the call would never end.
void TView::EndModal(uint16_t command) {
  if (TView* t = TopView()) t->EndModal(command);
}

bool TView::Valid(uint16_t) { return true; }
size_t TView::DataSize() { return 0; }
void TView::GetData(void*) {}
void TView::SetData(const void*) {}
uint16_t TView::GetHelpCtx() { return (State & sfDragging) ? hcDragging : HelpCtx; }

void TView::DragView(TEvent& event, uint8_t mode, const TRect& limits, TPoint minSize,
                     TPoint maxSize) {
  // The size is clamped first because the position limits depend on it. At least one row and
  // column stay inside limits; the dmLimit bits hold back whole edges. For limits 0 to 80 and
  // width 20, p.X may run from -19 to 79, from 0 with dmLimitLoX, and up to 60 with dmLimitHiX.
  auto moveGrow = [&](TPoint p, TPoint s) {
    s.X = std::clamp(s.X, minSize.X, std::max(minSize.X, maxSize.X));
    s.Y = std::clamp(s.Y, minSize.Y, std::max(minSize.Y, maxSize.Y));
    p.X = std::min(std::max(p.X, limits.A.X - s.X + 1), limits.B.X - 1);
    p.Y = std::min(std::max(p.Y, limits.A.Y - s.Y + 1), limits.B.Y - 1);
    if (mode & dmLimitLoX) p.X = std::max(p.X, limits.A.X);
    if (mode & dmLimitLoY) p.Y = std::max(p.Y, limits.A.Y);
    if (mode & dmLimitHiX) p.X = std::min(p.X, limits.B.X - s.X);
    if (mode & dmLimitHiY) p.Y = std::min(p.Y, limits.B.Y - s.Y);
    TRect r(p.X, p.Y, p.X + s.X, p.Y + s.Y);
    Locate(r);
  };
  SetState(sfDragging, true);
  if (event.What == evMouseDown) {
    if (mode & dmDragMove) {
      // The offset keeps the grabbed cell under the mouse and absorbs the owner's global position.
      // With Origin (10,5) and a press at (14,5) it is (-4,0), so a mouse at (20,8) puts the view
      // at (16,8).
      TPoint offset = Origin - event.Mouse.Where;
      do {
        event.Mouse.Where += offset;
        moveGrow(event.Mouse.Where, Size);
        event.Mouse.Where -= offset;
      } while (MouseEvent(event, evMouseMove));
    } else {
      // Here the bottom right corner follows the mouse, and the origin shifts only if the limits
      // force it.
      TPoint offset = Size - event.Mouse.Where;
      do {
        event.Mouse.Where += offset;
        moveGrow(Origin, event.Mouse.Where);
        event.Mouse.Where -= offset;
      } while (MouseEvent(event, evMouseMove));
    }
  } else {
    // Each key takes effect at once, so Esc needs the starting bounds to go back to; Enter keeps
    // the current ones.
    TRect saved = GetBounds();
    for (;;) {
      KeyEvent(event);
      TPoint p = Origin, s = Size;
      uint16_t k = event.KeyDown.KeyCode;
      bool shift = event.KeyDown.ControlKeyState & kbShift;
      // Where both moving and growing are allowed, Shift makes the arrows resize; where only
      // growing is allowed, they resize without it. Home, End, PgUp and PgDn move the view in
      // either case.
      bool grow = (mode & dmDragGrow) && (shift || !(mode & dmDragMove));
      switch (k) {
        case kbLeft: if (grow) s.X--; else p.X--; break;
        case kbRight: if (grow) s.X++; else p.X++; break;
        case kbUp: if (grow) s.Y--; else p.Y--; break;
        case kbDown: if (grow) s.Y++; else p.Y++; break;
        case kbCtrlLeft: if (grow) s.X -= 8; else p.X -= 8; break;
        case kbCtrlRight: if (grow) s.X += 8; else p.X += 8; break;
        case kbHome: p.X = limits.A.X; break;
        case kbEnd: p.X = limits.B.X - s.X; break;
        case kbPgUp: p.Y = limits.A.Y; break;
        case kbPgDn: p.Y = limits.B.Y - s.Y; break;
        case kbEnter: break;
        case kbEsc: Locate(saved); break;
        default: continue;
      }
      if (k == kbEnter || k == kbEsc) break;
      moveGrow(p, s);
    }
  }
  SetState(sfDragging, false);
}

// Delivers the event directly, without the event queue, so the receiver has handled it on return.
// The result is null if nobody cleared the event, otherwise the InfoPtr left in it.
void* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr) {
  if (!receiver) return nullptr;
  TEvent e;
  e.What = what;
  e.Message.Command = command;
  e.Message.InfoPtr = infoPtr;
  receiver->HandleEvent(e);
  return e.What == evNothing ? e.Message.InfoPtr : nullptr;
}
