/*
 * Manages a list of owned child views, and runs the modal loop. The order of Children drives
 * everything: painting goes from back to front, ForEach and FirstThat go from front to back, and
 * data records follow it from index 0. Keys and commands are offered in three phases around
 * Current, mouse events go to one view under the pointer, and other events go to the children in
 * turn. Changes to the list or to Current set TScreen::Dirty.
 */
#include "tui/group.h"

#include <algorithm>

#include "tui/screen.h"

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  Options |= ofSelectable | ofBuffered;
  EventMask = 0xFFFF;
}

TGroup::~TGroup() {
  while (!Children.empty()) {
    // The child leaves the list and loses its owner before it is deleted, so its destructor cannot
    // reach back into a group that is being torn down.
    TView* p = Children.back();
    Children.pop_back();
    p->Owner = nullptr;
    delete p;
  }
  Current = nullptr;
}

int TGroup::IndexOf(const TView* p) const {
  auto it = std::find(Children.begin(), Children.end(), p);
  return it == Children.end() ? -1 : static_cast<int>(it - Children.begin());
}

void TGroup::Insert(TView* p) { InsertBefore(p, First()); }

void TGroup::InsertBefore(TView* p, TView* target) {
  // A view has one owner at a time; one that is already owned must be removed there first.
  if (!p || p->Owner) return;
  if (p->Options & ofCenterX) p->Origin.X = std::max(0, (Size.X - p->Size.X) / 2);
  if (p->Options & ofCenterY) p->Origin.Y = std::max(0, (Size.Y - p->Size.Y) / 2);
  bool wasVisible = p->State & sfVisible;
  // The view joins the list hidden, so that Show runs when Owner is set and the view has its
  // place.
  p->State &= ~sfVisible;
  // A target at index 2 gives position 3, directly in front of it; a null target gives 0, the
  // back.
  int at = target ? IndexOf(target) + 1 : 0;
  if (at < 0) at = static_cast<int>(Children.size());
  Children.insert(Children.begin() + at, p);
  p->Owner = this;
  if (wasVisible) p->Show();
  if (State & sfActive) p->SetState(sfActive, true);
  TScreen::Dirty = true;
}

void TGroup::Remove(TView* p) {
  int i = IndexOf(p);
  if (i < 0) return;
  bool wasVisible = p->State & sfVisible;
  // Hiding comes first, while the view still has its owner and its place in the list.
  if (wasVisible) p->Hide();
  Children.erase(Children.begin() + i);
  if (Current == p) Current = nullptr;
  p->Owner = nullptr;
  // Only the flag is put back, with nothing drawn, so a later Insert shows the view again.
  if (wasVisible) p->State |= sfVisible;
  TScreen::Dirty = true;
}

void TGroup::Destroy(TView* p) {
  if (!p) return;
  Remove(p);
  delete p;
}

// Walks a copy because f may insert or remove children. One that has left the list by its turn is
// skipped; IndexOf compares the pointer without following it, so this also holds for a deleted
// view.
void TGroup::ForEach(const std::function<void(TView*)>& f) {
  std::vector<TView*> copy = Children;
  for (auto it = copy.rbegin(); it != copy.rend(); ++it)
    if (IndexOf(*it) >= 0) f(*it);
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& f) {
  std::vector<TView*> copy = Children;
  for (auto it = copy.rbegin(); it != copy.rend(); ++it)
    if (IndexOf(*it) >= 0 && f(*it)) return *it;
  return nullptr;
}

// Recolours cells and leaves their characters. Bounds (10,5)-(20,10) shade columns 20 and 21 on
// rows 6 to 10, then columns 12 to 19 on row 10. The owner's clip rectangle and the screen bound
// both strips.
void TGroup::DrawShadow(TView* p) {
  TRect g = p->GetGlobalBounds();
  TRect clip = p->Owner ? p->Owner->GetClipRect() : TRect(0, 0, TScreen::Width, TScreen::Height);
  clip.Intersect(TRect(0, 0, TScreen::Width, TScreen::Height));
  auto shade = [&](const TRect& r0) {
    TRect r = r0;
    r.Intersect(clip);
    for (int y = r.A.Y; y < r.B.Y; ++y)
      for (int x = r.A.X; x < r.B.X; ++x) TScreen::Row(y)[x].Attr = ShadowAttr;
  };
  shade(TRect(g.B.X, g.A.Y + 1, g.B.X + 2, g.B.Y + 1));
  shade(TRect(g.A.X + 2, g.B.Y, g.B.X, g.B.Y + 1));
}

void TGroup::Draw() {
  // Views draw all of their area, so what lies behind a visible view that covers the
  // whole group is never seen: painting starts there.
  size_t first = 0;
  for (size_t i = Children.size(); i-- > 0;) {
    TView* p = Children[i];
    if ((p->State & sfVisible) && p->Origin.X <= 0 && p->Origin.Y <= 0 &&
        p->Origin.X + p->Size.X >= Size.X && p->Origin.Y + p->Size.Y >= Size.Y) {
      first = i;
      break;
    }
  }
  for (size_t i = first; i < Children.size(); ++i) {
    TView* p = Children[i];
    if (!(p->State & sfVisible)) continue;
    p->Draw();
    p->PaintedRect = p->GetGlobalBounds();
    // The shadow falls on what is painted so far; views further in front are painted later and
    // cover it.
    if (p->State & sfShadow) DrawShadow(p);
  }
}

void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  auto doHandle = [&](TView* p) {
    // A handler that consumes the event sets it to evNothing, which turns the remaining calls of
    // the same pass into no-ops.
    if (!p || event.What == evNothing) return;
    // Disabled views still receive broadcasts, so they can notice when their state should change.
    if ((p->State & sfDisabled) && (event.What & (evMouse | evKeyboard | evCommand))) return;
    if (Phase == phPreProcess && !(p->Options & ofPreProcess)) return;
    if (Phase == phPostProcess && !(p->Options & ofPostProcess)) return;
    if (event.What & p->EventMask) p->HandleEvent(event);
  };
  // Views with ofPreProcess see the event before the current view and those with ofPostProcess
  // after it, which is how a menu bar gets its keys without being focused.
  if (event.What & (evKeyboard | evCommand)) {
    Phase = phPreProcess;
    ForEach(doHandle);
    Phase = phFocused;
    doHandle(Current);
    Phase = phPostProcess;
    ForEach(doHandle);
    Phase = phFocused;
  } else {
    Phase = phFocused;
    if (event.What & evMouse) {
      // The search ignores sfDisabled, so a disabled view in front swallows the click and it does
      // not fall through to the view behind.
      doHandle(FirstThat([&](TView* p) {
        return (p->State & sfVisible) && p->MouseInView(event.Mouse.Where);
      }));
    } else {
      ForEach(doHandle);
    }
  }
}

void TGroup::ChangeBounds(const TRect& bounds) {
  // Taken before SetBounds, which replaces the old Size.
  TPoint delta = bounds.Size() - Size;
  SetBounds(bounds);
  if (delta.X != 0 || delta.Y != 0) {
    ForEach([&](TView* p) {
      TRect r;
      p->CalcBounds(r, delta);
      p->ChangeBounds(r);
    });
  }
  DrawView();
}

void TGroup::SetState(uint16_t state, bool enable) {
  TView::SetState(state, enable);
  // Activity and dragging concern all children, focus just the current one, and exposure the
  // visible ones.
  if (state & (sfActive | sfDragging)) ForEach([&](TView* p) { p->SetState(state, enable); });
  if ((state & sfFocused) && Current) Current->SetState(sfFocused, enable);
  if (state & sfExposed)
    ForEach([&](TView* p) { if (p->State & sfVisible) p->SetState(sfExposed, enable); });
}

bool TGroup::Valid(uint16_t command) {
  // Leaving the focus asks the current view alone, and only if it wants validation. For other
  // commands the first child that refuses ends the search.
  if (command == cmReleasedFocus) {
    if (Current && (Current->Options & ofValidate)) return Current->Valid(command);
    return true;
  }
  return FirstThat([&](TView* p) { return !p->Valid(command); }) == nullptr;
}

void TGroup::EndModal(uint16_t command) {
  if (State & sfModal) EndState = command;
  else TView::EndModal(command);
}

// EndState 0 means keep running, so a modal view cannot end with command 0. If Valid refuses the
// ending command, the loop starts again.
uint16_t TGroup::Execute() {
  do {
    EndState = 0;
    do {
      TEvent e;
      GetEvent(e);
      HandleEvent(e);
      if (e.What != evNothing) EventError(e);
    } while (EndState == 0);
  } while (!Valid(EndState));
  return EndState;
}

// Runs p modally and restores the current view, options and commands afterwards. A p without an
// owner is inserted for the run and removed again, but not destroyed: it still belongs to the
// caller.
uint16_t TGroup::ExecView(TView* p) {
  if (!p) return cmCancel;
  uint16_t saveOptions = p->Options;
  TGroup* saveOwner = p->Owner;
  TView* saveCurrent = Current;
  // A modal window enables the window commands while it runs; what was enabled before
  // comes back when it ends.
  TCommandSet saveCommands = GetCommands();
  p->Options &= ~ofSelectable;
  p->SetState(sfModal, true);
  // enterSelect leaves sfSelected on the old current view, and leaveSelect below relies on that by
  // not setting it again.
  SetCurrent(p, enterSelect);
  if (!saveOwner) Insert(p);
  uint16_t result = p->Execute();
  if (!saveOwner) Remove(p);
  // The view that was current may have been removed while the loop ran.
  if (IndexOf(saveCurrent) < 0) saveCurrent = nullptr;
  SetCurrent(saveCurrent, leaveSelect);
  p->SetState(sfModal, false);
  p->Options = saveOptions;
  SetCommands(saveCommands);
  TScreen::Dirty = true;
  return result;
}

size_t TGroup::DataSize() {
  size_t n = 0;
  for (TView* p : Children) n += p->DataSize();
  return n;
}

// Children write back to back without padding: sizes 82, 0 and 2 give offsets 0, 82 and 82. The
// caller's record must hold DataSize() bytes in just that layout, and SetData reads it the same
// way.
void TGroup::GetData(void* rec) {
  auto* bytes = static_cast<unsigned char*>(rec);
  size_t at = 0;
  for (TView* p : Children) {
    p->GetData(bytes + at);
    at += p->DataSize();
  }
}

void TGroup::SetData(const void* rec) {
  auto* bytes = static_cast<const unsigned char*>(rec);
  size_t at = 0;
  for (TView* p : Children) {
    p->SetData(bytes + at);
    at += p->DataSize();
  }
}

uint16_t TGroup::GetHelpCtx() {
  uint16_t h = Current ? Current->GetHelpCtx() : hcNoContext;
  return h == hcNoContext ? TView::GetHelpCtx() : h;
}

void TGroup::Awaken() {
  ForEach([](TView* p) { p->Awaken(); });
}

void TGroup::EventError(TEvent& event) {
  if (Owner) Owner->EventError(event);
}

// With four children and Current at 2, going forwards tries 3, 0, 1 and at last 2 itself. Without
// a current view the start is chosen so that the first step lands on index 0, or on the last index
// when going backwards.
TView* TGroup::FindNext(bool forwards) const {
  if (Children.empty()) return nullptr;
  int n = static_cast<int>(Children.size());
  int start = Current ? IndexOf(Current) : (forwards ? n - 1 : 0);
  int i = start;
  for (int k = 0; k < n; ++k) {
    i = forwards ? (i + 1) % n : (i - 1 + n) % n;
    TView* p = Children[i];
    if ((p->State & sfVisible) && !(p->State & sfDisabled) && (p->Options & ofSelectable))
      return p;
  }
  return nullptr;
}

bool TGroup::FocusNext(bool forwards) {
  TView* p = FindNext(forwards);
  // With no candidate nothing has refused the focus, so this counts as success.
  return p ? p->Focus() : true;
}

void TGroup::FocusView(TView* p, bool enable) {
  if ((State & sfFocused) && p) p->SetState(sfFocused, enable);
}

void TGroup::SelectView(TView* p, bool enable) {
  if (p) p->SetState(sfSelected, enable);
}

void TGroup::SetCurrent(TView* p, TSelectMode mode) {
  if (Current == p) return;
  // The old view gives up the focus before the new one gets it, so two children are not focused at
  // once.
  FocusView(Current, false);
  if (mode != enterSelect) SelectView(Current, false);
  if (mode != leaveSelect) SelectView(p, true);
  FocusView(p, true);
  Current = p;
  TScreen::Dirty = true;
}

void TGroup::ResetCurrent() {
  // The backmost view is tried first, then the others from the front: a dialog opens on
  // its first control, a desktop on its frontmost window.
  auto usable = [](TView* v) {
    return (v->State & sfVisible) && (v->Options & ofSelectable) && !(v->State & sfDisabled);
  };
  TView* p = nullptr;
  if (!Children.empty() && usable(Children.front())) p = Children.front();
  else p = FirstThat(usable);
  SetCurrent(p, normalSelect);
}
