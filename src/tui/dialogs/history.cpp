/*
 * Ties an input line to a numbered history list. A cmRecordHistory broadcast stores the line's
 * text, and a click or Down runs a modal THistoryWindow whose choice is written back into the
 * line. The entries themselves live in the history list functions, so views with the same
 * HistoryId share them.
 */
#include "tui/dialogs/history.h"

#include "tui/controls/input_line.h"
#include "tui/group.h"

namespace {
constexpr uint8_t chLeftSide = 0xDE, chArrow = 0x19, chRightSide = 0xDD;
}

THistory::THistory(const TRect& Bounds, TInputLine* Link, int HistoryId)
    : TView(Bounds), Link(Link), HistoryId(HistoryId) {
  // Post-processing lets this view see the Down key after the focused input line has left it
  // unhandled.
  Options |= ofPostProcess;
  EventMask |= evBroadcast;
}

void THistory::Draw() {
  TDrawBuffer b;
  TAttr sides = GetColor(crHistorySides), arrow = GetColor(crHistoryArrow);
  b.MoveChar(0, chLeftSide, sides, 1);
  b.MoveChar(1, chArrow, arrow, 1);
  b.MoveChar(2, chRightSide, sides, 1);
  WriteLine(0, 0, std::min(Size.X, 3), Size.Y, b);
}

void THistory::RecordHistory(std::string_view S) { HistoryAdd(HistoryId, S); }

THistoryWindow* THistory::InitHistoryWindow(const TRect& Bounds) {
  auto* w = new THistoryWindow(Bounds, HistoryId);
  w->HelpCtx = Link ? Link->HelpCtx : hcNoContext;
  return w;
}

bool THistory::DropDown() {
  if (!Link || !Owner) return false;
  // If the input line cannot take the focus, the list does not open.
  if (!Link->Focus()) return false;
  TRect r = Link->GetBounds();
  // The frame goes around the input line, so the first entry covers it: a line on row 5 gives a
  // window on rows 4 to 12, with seven rows inside.
  r.A.X -= 1;
  r.B.X += 1;
  r.A.Y -= 1;
  r.B.Y += 7;
  TRect room = Owner->GetExtent();
  room.Grow(-1, -1);
  r.Intersect(room);
  // After clipping to the owner's interior, there must be room for the frame and at least one row.
  if (r.Height() < 3 || r.Width() < 4) return false;
  THistoryWindow* w = InitHistoryWindow(r);
  uint16_t c = Owner->ExecView(w);
  bool picked = false;
  if (c == cmOK) {
    std::string s = w->GetSelection();
    // An empty selection also stands for an empty list, so Range tells the two apart.
    if (!s.empty() || w->Viewer->Range > 0) {
      Link->SetText(s);
      Link->DrawView();
      picked = true;
    }
  }
  delete w;
  return picked;
}

void THistory::HandleEvent(TEvent& Event) {
  TView::HandleEvent(Event);
  if (Event.What == evMouseDown ||
      (Event.What == evKeyDown && Event.KeyDown.KeyCode == kbDown && Link &&
       (Link->State & sfFocused))) {
    ClearEvent(Event);
    DropDown();
  } else if (Event.What == evBroadcast && Link && Event.Message.Command == cmRecordHistory) {
    RecordHistory(Link->Data);
  }
}
