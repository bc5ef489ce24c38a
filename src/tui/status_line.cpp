/*
 * Shows the bottom row of clickable command items, chosen by help context, with an optional hint
 * or a temporary notice. TProgram::Idle calls Update to follow the context, and TProgram::GetEvent
 * passes keys and mouse presses here before returning them, so an item's key becomes its command
 * early. Draw and ItemAt must lay items out alike, or clicks would land on the wrong one.
 */
#include "tui/status_line.h"

#include <algorithm>

#include "tui/program.h"

TStatusLine::TStatusLine(const TRect& Bounds, std::vector<TStatusDef> Defs)
    : TView(Bounds), Defs(std::move(Defs)) {
  Options |= ofPreProcess;
  EventMask |= evBroadcast;
  // Moving both the top and bottom edges keeps the height while the line follows the screen's
  // bottom; the right edge stretches with the width.
  GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  FindItems(hcNoContext);
}

// The first definition whose range holds Ctx wins. CurrentItems points into Defs, so Defs must not
// change afterwards.
void TStatusLine::FindItems(uint16_t Ctx) {
  CurrentCtx = Ctx;
  CurrentItems = nullptr;
  for (const TStatusDef& d : Defs)
    if (Ctx >= d.Min && Ctx <= d.Max) { CurrentItems = &d.Items; break; }
}

void TStatusLine::Update() {
  uint16_t ctx = Application ? Application->GetHelpCtx() : hcNoContext;
  if (ctx != CurrentCtx) {
    FindItems(ctx);
    DrawView();
  }
}

std::string TStatusLine::Hint(uint16_t) { return std::string(); }

int TStatusLine::ItemAt(int X) const {
  if (!CurrentItems) return -1;
  int i = 0;
  for (size_t k = 0; k < CurrentItems->size(); ++k) {
    const TStatusItem& item = (*CurrentItems)[k];
    if (item.Text.empty()) continue;
    // An item takes its text plus a blank on each side: with lengths 10 and 4, the first covers
    // columns 0 to 11 and the second 12 to 17.
    int l = CStrLen(item.Text);
    if (X >= i && X < i + l + 2) return static_cast<int>(k);
    i += l + 2;
  }
  return -1;
}

void TStatusLine::SetNotice(std::string Text) {
  NoticeText = std::move(Text);
  DrawView();
}

void TStatusLine::ClearNotice() {
  if (NoticeText.empty()) return;
  NoticeText.clear();
  DrawView();
}

void TStatusLine::Draw() {
  TAttr normal = GetColor(crMenuNormal);
  TDrawBuffer b;
  b.MoveChar(0, ' ', normal, Size.X);
  // A notice replaces the items and the hint until it is cleared.
  if (!NoticeText.empty()) {
    b.MoveStr(1, NoticeText.substr(0, static_cast<size_t>(std::max(0, Size.X - 1))), normal);
    WriteLine(0, 0, Size.X, 1, b);
    return;
  }
  int i = 0;
  if (CurrentItems) {
    for (size_t k = 0; k < CurrentItems->size(); ++k) {
      const TStatusItem& item = (*CurrentItems)[k];
      if (item.Text.empty()) continue;
      int l = CStrLen(item.Text);
      // The first item that does not fit whole ends the row.
      if (i + l + 2 > Size.X) break;
      bool enabled = CommandEnabled(item.Command);
      bool sel = static_cast<int>(k) == Pressed;
      TAttr a = GetColor(sel ? (enabled ? crMenuSelected : crMenuSelDisabled)
                             : (enabled ? crMenuNormal : crMenuDisabled));
      TAttr hot = enabled ? GetColor(sel ? crMenuSelShortcut : crMenuShortcut) : a;
      b.MoveChar(i, ' ', a, l + 2);
      b.MoveCStr(i + 1, item.Text, a, hot);
      i += l + 2;
    }
  }
  std::string hint = Hint(CurrentCtx);
  // The hint needs room for a divider, a blank and some text: at i = 20 on 80 columns it gets up
  // to 58 characters.
  if (!hint.empty() && i + 4 < Size.X) {
    b.MoveChar(i, 0xB3, normal, 1);
    b.MoveStr(i + 2, hint.substr(0, static_cast<size_t>(Size.X - i - 2)), normal);
  }
  WriteLine(0, 0, Size.X, 1, b);
}

void TStatusLine::HandleEvent(TEvent& Event) {
  TView::HandleEvent(Event);
  switch (Event.What) {
    case evMouseDown: {
      int item = -1;
      // Follows the mouse until release, highlighting the item under it; letting go outside every
      // item leaves -1 and runs nothing.
      do {
        TPoint m = MakeLocal(Event.Mouse.Where);
        item = MouseInView(Event.Mouse.Where) ? ItemAt(m.X) : -1;
        if (item != Pressed) { Pressed = item; DrawView(); }
      } while (MouseEvent(Event, evMouseMove));
      Pressed = -1;
      DrawView();
      if (item >= 0 && CurrentItems) {
        const TStatusItem& it = (*CurrentItems)[static_cast<size_t>(item)];
        if (CommandEnabled(it.Command)) PutEvent(TEvent::Command(it.Command));
      }
      ClearEvent(Event);
      break;
    }
    case evKeyDown:
      if (CurrentItems) {
        for (const TStatusItem& it : *CurrentItems) {
          if (it.KeyCode == Event.KeyDown.KeyCode && CommandEnabled(it.Command)) {
            // Rewrites the event in place, so the caller of GetEvent receives the command instead
            // of the key.
            Event = TEvent::Command(it.Command);
            return;
          }
        }
      }
      break;
    case evBroadcast:
      if (Event.Message.Command == cmCommandSetChanged) DrawView();
      break;
  }
}
