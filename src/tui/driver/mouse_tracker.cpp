#include "tui/driver/mouse_tracker.h"

bool TMouseTracker::Translate(TEvent& event, int64_t nowMs) {
  auto& m = event.Mouse;
  Shift = m.ControlKeyState;
  switch (event.What) {
    case evMouseDown: {
      uint8_t button = m.Buttons;
      Buttons |= button;
      m.Buttons = Buttons;
      m.EventFlags = 0;
      if (button == LastPressButton && m.Where == LastPressWhere &&
          nowMs - LastPress <= DoubleClickMs) {
        m.EventFlags |= meDoubleClick;
        LastPress = INT64_MIN / 2;  // a third click starts anew
      } else {
        LastPress = nowMs;
      }
      LastPressWhere = m.Where;
      LastPressButton = button;
      NextAuto = nowMs + AutoDelayMs;
      break;
    }
    case evMouseUp:
      // X10 reports do not say which button went up: then all are up.
      Buttons = m.Buttons ? static_cast<uint8_t>(Buttons & ~m.Buttons) : 0;
      m.Buttons = Buttons;
      m.EventFlags = 0;
      break;
    case evMouseMove:
      if (m.Where == Where) return false;
      if (m.Buttons) Buttons |= m.Buttons;  // a press we did not see
      m.Buttons = Buttons;
      m.EventFlags = meMouseMoved;
      NextAuto = nowMs + AutoRepeatMs;
      break;
    case evMouseWheel:
      m.Buttons = Buttons;
      break;
    default:
      return true;
  }
  Where = m.Where;
  return true;
}

void TMouseTracker::OtherInput(int64_t nowMs) {
  if (Buttons) NextAuto = nowMs + AutoRepeatMs;
}

int TMouseTracker::AutoDue(int64_t nowMs) const {
  if (!Buttons) return -1;
  return NextAuto <= nowMs ? 0 : static_cast<int>(NextAuto - nowMs);
}

bool TMouseTracker::Auto(TEvent& event, int64_t nowMs) {
  if (AutoDue(nowMs) != 0) return false;
  event = TEvent::MouseAt(evMouseAuto, Where, Buttons);
  event.Mouse.ControlKeyState = Shift;
  NextAuto = nowMs + AutoRepeatMs;
  return true;
}
