/*
 * Tests a text character by character against a fixed form or range, refusing blanks around it
 * too.
 */
#include "mailer/addressing_checks.h"

bool IsTelephoneNumber(std::string_view S) {
  if (S.size() != 12) return false;
  for (size_t i = 0; i < S.size(); ++i) {
    const char want = i == 3 ? ' ' : i == 7 ? '-' : '#';
    // '#' accepts a digit; the blank and the hyphen must match exactly.
    if (want == '#' ? (S[i] < '0' || S[i] > '9') : S[i] != want) return false;
  }
  return true;
}

bool IsBoardConference(std::string_view S) {
  if (S.empty() || S.size() > 4) return false;
  // Four digits at most, so n cannot overflow; "0090" passes as 90.
  unsigned n = 0;
  for (char c : S) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n >= 1 && n <= 9000;
}
