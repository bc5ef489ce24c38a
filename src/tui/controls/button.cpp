/*
 * Draws a button with its shadow and turns clicks, keys and broadcasts into a call of Press. The
 * mouse loop drives Down, which Draw reads to shift the face one column right. AmDefault says
 * whether cmDefault presses this button: it moves between buttons by the cmGrabDefault and
 * cmReleaseDefault broadcasts that MakeDefault sends when focus changes. sfDisabled follows the
 * command set through cmCommandSetChanged.
 */
#include "tui/controls/button.h"

#include <algorithm>
#include <cctype>

#include "tui/group.h"

namespace {
constexpr uint8_t kShadowLow = 0xDC, kShadowHigh = 0xDF;  // CP437 lower / upper half block
}

TButton::TButton(const TRect& Bounds, std::string_view Title, uint16_t Command, uint16_t Flags)
    : TView(Bounds), Title(Title), Command(Command), Flags(Flags), AmDefault(Flags & bfDefault) {
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
  if (!CommandEnabled(Command)) State |= sfDisabled;
}

void TButton::Draw() {
  TAttr body, hot = GetColor(crButtonShortcut);
  if (State & sfDisabled) {
    body = hot = GetColor(crButtonDisabled);
  } else {
    body = GetColor(crButtonNormal);
    if (State & sfActive) {
      if (State & sfSelected) body = GetColor(crButtonSelected);
      else if (AmDefault) body = GetColor(crButtonDefault);
    }
  }
  TAttr shadow = GetColor(crButtonShadow);
  int s = Size.X - 1;
  int titleRow = Size.Y / 2 - 1;
  for (int y = 0; y <= Size.Y - 2; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', body, Size.X);
    b.PutAttribute(0, shadow);
    int indent;
    if (Down) {
      b.PutAttribute(1, shadow);
      indent = 2;
    } else {
      b.PutAttribute(s, shadow);
      b.PutChar(s, y == 0 ? kShadowLow : 0xDB);
      indent = 1;
    }
    if (y == titleRow) {
      // Centres the title in the face: with Size.X 12 and a 4-cell title, s is 11 and l is (11 - 4
      // - 1) / 2 = 3, so the text starts at column 4, or at 5 while pressed.
      int l = (Flags & bfLeftJust) ? 1 : std::max(1, (s - CStrLen(Title) - 1) / 2);
      b.MoveCStr(indent + l, Title, body, hot);
      // The body ends before the shadow column.
      if (!Down) { b.PutChar(s, y == 0 ? kShadowLow : 0xDB); b.PutAttribute(s, shadow); }
    }
    WriteLine(0, y, Size.X, 1, b);
  }
  TDrawBuffer b;
  b.MoveChar(0, ' ', shadow, 2);
  b.MoveChar(2, Down ? ' ' : kShadowHigh, shadow, s - 1);
  WriteLine(0, Size.Y - 1, Size.X, 1, b);
}

void TButton::HandleEvent(TEvent& Event) {
  TRect clickRect = GetExtent();
  clickRect.A.X++;
  clickRect.B.X--;
  clickRect.B.Y--;
  // Column 0, the last column and the bottom row are margin or shadow; a click there is used up
  // without pressing.
  if (Event.What == evMouseDown && !clickRect.Contains(MakeLocal(Event.Mouse.Where))) {
    ClearEvent(Event);
  }
  if (Flags & bfGrabFocus) TView::HandleEvent(Event);
  char c = HotKey(Title);
  switch (Event.What) {
    case evMouseDown:
      if (!(State & sfDisabled)) {
        // The pressed face reaches one column further right, so the tracked area grows to match
        // it.
        clickRect.B.X++;
        Down = false;
        // Redraws just when the pointer crosses the edge; letting go outside leaves Down false,
        // and nothing is pressed.
        do {
          bool inside = clickRect.Contains(MakeLocal(Event.Mouse.Where));
          if (inside != Down) {
            Down = inside;
            DrawView();
          }
        } while (MouseEvent(Event, evMouseMove));
        if (Down) {
          Down = false;
          DrawView();
          Press();
        }
      }
      ClearEvent(Event);
      break;
    case evKeyDown: {
      if (Event.KeyDown.ControlKeyState & kbPaste) break;  // pasted text presses nothing
      uint16_t k = Event.KeyDown.KeyCode;
      // Alt with the letter works in any phase, but the bare letter counts only in the
      // post-process phase, so that a focused view can take it as text first.
      bool hotKey = c != 0 && (k == GetAltCode(c) ||
                               (Owner && Owner->Phase == phPostProcess &&
                                std::toupper(Event.KeyDown.CharCode()) == c));
      bool focusedKey = (State & sfFocused) && (Event.KeyDown.CharCode() == ' ' || k == kbEnter);
      if ((hotKey || focusedKey) && !(State & sfDisabled)) {
        Press();
        ClearEvent(Event);
      }
      break;
    }
    case evBroadcast:
      switch (Event.Message.Command) {
        case cmDefault:
          if (AmDefault && !(State & sfDisabled)) {
            Press();
            ClearEvent(Event);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          // The bfDefault button gives up its role while another button has grabbed it and takes
          // it back on release.
          if (Flags & bfDefault) {
            AmDefault = Event.Message.Command == cmReleaseDefault;
            DrawView();
          }
          break;
        case cmCommandSetChanged:
          // Equality means the two disagree: an enabled command (true) with sfDisabled set (true)
          // needs the bit changed.
          if (CommandEnabled(Command) == bool(State & sfDisabled))
            SetState(sfDisabled, !CommandEnabled(Command));
          break;
      }
      break;
  }
}

void TButton::SetState(uint16_t State, bool Enable) {
  TView::SetState(State, Enable);
  // State here is the parameter, the bits being changed, and hides the view's own State.
  if (State & (sfSelected | sfActive | sfDisabled)) DrawView();
  if (State & sfFocused) MakeDefault(Enable);
}

void TButton::MakeDefault(bool Enable) {
  // The bfDefault button sends nothing: its AmDefault changes through the broadcasts handled
  // above.
  if (Flags & bfDefault) return;
  if (Owner) Message(Owner, evBroadcast,
                     Enable ? cmGrabDefault : cmReleaseDefault, this);
  AmDefault = Enable;
  DrawView();
}

void TButton::Press() {
  // Sent before the command, so that histories are recorded before anything acts on the press.
  if (Owner) Message(Owner, evBroadcast, cmRecordHistory, nullptr);
  if (Flags & bfBroadcast) {
    if (Owner) Message(Owner, evBroadcast, Command, this);
  } else {
    PutEvent(TEvent::Command(Command, this));
  }
}
