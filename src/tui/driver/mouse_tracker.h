// Turns the terminal's mouse reports into the framework's mouse events: keeps the
// buttons held, marks double clicks and makes evMouseAuto while a button is held and
// nothing else happens. Times are milliseconds of any steady clock.
#pragma once

#include <cstdint>

#include "base/event.h"

class TMouseTracker {
 public:
  // Completes a decoded report (What evMouseDown/Up/Move/Wheel, Buttons the button of
  // the report). False when the report carries nothing new (a move to the same cell).
  bool Translate(TEvent& Event, int64_t NowMs);
  // Any other input arrived: the next evMouseAuto waits a full period again.
  void OtherInput(int64_t NowMs);
  // Milliseconds until an evMouseAuto is due (0: now), or -1 while no button is held.
  int AutoDue(int64_t NowMs) const;
  // Makes the evMouseAuto that is due; false when none is.
  bool Auto(TEvent& Event, int64_t NowMs);
  uint8_t Held() const { return Buttons; }
  void Reset() { Buttons = 0; }

  int DoubleClickMs = 300;
  int AutoDelayMs = 250;   // from the press to the first evMouseAuto
  int AutoRepeatMs = 75;   // between further ones

 private:
  uint8_t Buttons = 0;
  TPoint Where{-1, -1};
  uint16_t Shift = 0;
  int64_t NextAuto = 0;
  int64_t LastPress = INT64_MIN / 2;
  TPoint LastPressWhere{-1, -1};
  uint8_t LastPressButton = 0;
};
