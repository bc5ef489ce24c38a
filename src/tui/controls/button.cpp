#include "tui/controls/button.h"

#include <algorithm>
#include <cctype>

#include "tui/group.h"

namespace {
constexpr uint8_t kShadowLow = 0xDC, kShadowHigh = 0xDF;  // CP437 lower / upper half block
}

TButton::TButton(const TRect& bounds, std::string_view title, uint16_t command, uint16_t flags)
    : TView(bounds), Title(title), Command(command), Flags(flags), AmDefault(flags & bfDefault) {
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
  if (!CommandEnabled(command)) State |= sfDisabled;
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

void TButton::HandleEvent(TEvent& event) {
  TRect clickRect = GetExtent();
  clickRect.A.X++;
  clickRect.B.X--;
  clickRect.B.Y--;
  if (event.What == evMouseDown && !clickRect.Contains(MakeLocal(event.Mouse.Where))) {
    ClearEvent(event);
  }
  if (Flags & bfGrabFocus) TView::HandleEvent(event);
  char c = HotKey(Title);
  switch (event.What) {
    case evMouseDown:
      if (!(State & sfDisabled)) {
        clickRect.B.X++;
        Down = false;
        do {
          bool inside = clickRect.Contains(MakeLocal(event.Mouse.Where));
          if (inside != Down) {
            Down = inside;
            DrawView();
          }
        } while (MouseEvent(event, evMouseMove));
        if (Down) {
          Down = false;
          DrawView();
          Press();
        }
      }
      ClearEvent(event);
      break;
    case evKeyDown: {
      if (event.KeyDown.ControlKeyState & kbPaste) break;  // pasted text presses nothing
      uint16_t k = event.KeyDown.KeyCode;
      bool hotKey = c != 0 && (k == GetAltCode(c) ||
                               (Owner && Owner->Phase == phPostProcess &&
                                std::toupper(event.KeyDown.CharCode()) == c));
      bool focusedKey = (State & sfFocused) && (event.KeyDown.CharCode() == ' ' || k == kbEnter);
      if ((hotKey || focusedKey) && !(State & sfDisabled)) {
        Press();
        ClearEvent(event);
      }
      break;
    }
    case evBroadcast:
      switch (event.Message.Command) {
        case cmDefault:
          if (AmDefault && !(State & sfDisabled)) {
            Press();
            ClearEvent(event);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          if (Flags & bfDefault) {
            AmDefault = event.Message.Command == cmReleaseDefault;
            DrawView();
          }
          break;
        case cmCommandSetChanged:
          if (CommandEnabled(Command) == bool(State & sfDisabled))
            SetState(sfDisabled, !CommandEnabled(Command));
          break;
      }
      break;
  }
}

void TButton::SetState(uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfSelected | sfActive | sfDisabled)) DrawView();
  if (state & sfFocused) MakeDefault(enable);
}

void TButton::MakeDefault(bool enable) {
  if (Flags & bfDefault) return;
  if (Owner) Message(Owner, evBroadcast,
                     enable ? cmGrabDefault : cmReleaseDefault, this);
  AmDefault = enable;
  DrawView();
}

void TButton::Press() {
  if (Owner) Message(Owner, evBroadcast, cmRecordHistory, nullptr);
  if (Flags & bfBroadcast) {
    if (Owner) Message(Owner, evBroadcast, Command, this);
  } else {
    PutEvent(TEvent::Command(Command, this));
  }
}
