// Date and time stamps of a QWK message header, from a clock that tests can replace.
#pragma once

#include <functional>

#include "base/pstring.h"

struct TStampTime {
  int Year = 0;    // full year, e.g. 2024
  int Month = 0;   // 1..12
  int Day = 0;     // 1..31
  int Hour = 0;    // 0..23
  int Minute = 0;  // 0..59
};

using TStampClock = std::function<TStampTime()>;

// The local time now.
TStampTime SystemStampTime();
// Replaces the clock behind the stamps; an empty function restores the system clock.
void SetStampClock(TStampClock clock);

PString<8> DateStamp();  // MM-DD-YY
PString<5> TimeStamp();  // HH:MM
