/*
 * Parses whole numbers, tests their range and converts them between text and record. IsValid and
 * Transfer share ParseRangeNumber, so both agree on what a number is.
 */
#include "tui/controls/range_validator.h"

#include <climits>
#include <cstring>

#include "tui/controls/message_box.h"

bool ParseRangeNumber(const std::string& S, long& Value) {
  size_t i = 0;
  bool negative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) negative = S[i++] == '-';
  // A sign alone is refused just like empty text.
  if (i == S.size()) return false;
  long v = 0;
  for (; i < S.size(); ++i) {
    if (S[i] < '0' || S[i] > '9') return false;
    int d = S[i] - '0';
    // Tested before multiplying, since signed overflow is undefined. The sign is applied last, so
    // LONG_MIN is refused as well.
    if (v > (LONG_MAX - d) / 10) return false;
    v = v * 10 + d;
  }
  Value = negative ? -v : v;
  return true;
}

TRangeValidator::TRangeValidator(long Min, long Max)
    : TFilterValidator(Min >= 0 ? "0123456789+" : "0123456789+-"), Min(Min), Max(Max) {}

void TRangeValidator::Error() {
  MessageBox(mfError | mfOKButton, "Value not in the range %ld to %ld", Min, Max);
}

bool TRangeValidator::IsValid(const std::string& S) {
  long v;
  return AllValid(S) && ParseRangeNumber(S, v) && v >= Min && v <= Max;
}

size_t TRangeValidator::Transfer(std::string& S, void* Buffer, TVTransfer Flag) {
  if (!(Options & voTransfer)) return 0;
  int32_t v = 0;
  switch (Flag) {
    case vtGetData: {
      long parsed = 0;
      // Text that is not a number is stored as 0.
      if (ParseRangeNumber(S, parsed)) v = static_cast<int32_t>(parsed);
      std::memcpy(Buffer, &v, sizeof v);
      break;
    }
    case vtSetData:
      std::memcpy(&v, Buffer, sizeof v);
      S = std::to_string(v);
      break;
    case vtDataSize:
      break;
  }
  return sizeof v;
}
