#include "tui/controls/range_validator.h"

#include <climits>
#include <cstring>

#include "tui/controls/message_box.h"

bool ParseRangeNumber(const std::string& s, long& value) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    int d = s[i] - '0';
    if (v > (LONG_MAX - d) / 10) return false;
    v = v * 10 + d;
  }
  value = negative ? -v : v;
  return true;
}

TRangeValidator::TRangeValidator(long min, long max)
    : TFilterValidator(min >= 0 ? "0123456789+" : "0123456789+-"), Min(min), Max(max) {}

void TRangeValidator::Error() {
  MessageBox(mfError | mfOKButton, "Value not in the range %ld to %ld", Min, Max);
}

bool TRangeValidator::IsValid(const std::string& s) {
  long v;
  return AllValid(s) && ParseRangeNumber(s, v) && v >= Min && v <= Max;
}

size_t TRangeValidator::Transfer(std::string& s, void* buffer, TVTransfer flag) {
  if (!(Options & voTransfer)) return 0;
  int32_t v = 0;
  switch (flag) {
    case vtGetData: {
      long parsed = 0;
      if (ParseRangeNumber(s, parsed)) v = static_cast<int32_t>(parsed);
      std::memcpy(buffer, &v, sizeof v);
      break;
    }
    case vtSetData:
      std::memcpy(&v, buffer, sizeof v);
      s = std::to_string(v);
      break;
    case vtDataSize:
      break;
  }
  return sizeof v;
}
