/*
 * Formats date and time stamps from one replaceable clock, or from the system's local time while
 * none is set. Each stamp reads the clock anew, so a pair taken across midnight can mix two days.
 */
#include "qwk/record/stamps.h"

#include <ctime>

#include "qwk/record/format_str.h"

namespace {
TStampClock Clock;

TStampTime Now() { return Clock ? Clock() : SystemStampTime(); }
}  // namespace

TStampTime SystemStampTime() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

void SetStampClock(TStampClock clock) { Clock = std::move(clock); }

PString<8> DateStamp() {
  TStampTime t = Now();
  return PString<8>(FormatStr("%02d-%02d-%02d", {t.Month, t.Day, t.Year - 1900}));
}

PString<5> TimeStamp() {
  TStampTime t = Now();
  return PString<5>(FormatStr("%02d:%02d", {t.Hour, t.Minute}));
}
