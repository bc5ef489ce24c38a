/*
 * Translate folds each mouse report into the held buttons, the last position and the shift state,
 * and Auto builds its repeat events from these. NextAuto links the two: presses, moves and other
 * input push it forward, and AutoDue measures the wait against it. All calls must use the same
 * clock.
 */
#include "tui/driver/mouse_tracker.h"

bool TMouseTracker::Translate(TEvent& Event, int64_t NowMs) {
  auto& m = Event.Mouse;
  Shift = m.ControlKeyState;
  switch (Event.What) {
    case evMouseDown: {
      uint8_t button = m.Buttons;
      Buttons |= button;
      m.Buttons = Buttons;
      m.EventFlags = 0;
      // Presses at 1000 and 1200 ms on one cell make a double click; a third at 1300 is single
      // again, but can begin another pair.
      if (button == LastPressButton && m.Where == LastPressWhere &&
          NowMs - LastPress <= DoubleClickMs) {
        m.EventFlags |= meDoubleClick;
        // Half the minimum lies far in the past, yet leaves room for the subtraction above not to
        // overflow.
        LastPress = INT64_MIN / 2;  // a third click starts anew
      } else {
        LastPress = NowMs;
      }
      LastPressWhere = m.Where;
      LastPressButton = button;
      NextAuto = NowMs + AutoDelayMs;
      break;
    }
    case evMouseUp:
      // X10 reports do not say which button went up: then all are up.
      Buttons = m.Buttons ? static_cast<uint8_t>(Buttons & ~m.Buttons) : 0;
      m.Buttons = Buttons;
      m.EventFlags = 0;
      break;
    case evMouseMove:
      // Returns before NextAuto is touched, so repeated reports of one cell do not hold back
      // evMouseAuto.
      if (m.Where == Where) return false;
      if (m.Buttons) Buttons |= m.Buttons;  // a press we did not see
      m.Buttons = Buttons;
      m.EventFlags = meMouseMoved;
      NextAuto = NowMs + AutoRepeatMs;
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

void TMouseTracker::OtherInput(int64_t NowMs) {
  if (Buttons) NextAuto = NowMs + AutoRepeatMs;
}

int TMouseTracker::AutoDue(int64_t NowMs) const {
  if (!Buttons) return -1;
  return NextAuto <= NowMs ? 0 : static_cast<int>(NextAuto - NowMs);
}

bool TMouseTracker::Auto(TEvent& Event, int64_t NowMs) {
  if (AutoDue(NowMs) != 0) return false;
  Event = TEvent::MouseAt(evMouseAuto, Where, Buttons);
  Event.Mouse.ControlKeyState = Shift;
  // Counted from now, not from the missed due time, so a late call yields one event and no burst.
  NextAuto = NowMs + AutoRepeatMs;
  return true;
}
