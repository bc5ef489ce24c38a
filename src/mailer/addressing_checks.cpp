/*
 * Checks a telephone number by its shape alone and leaves conference numbers to the core's rule.
 */
#include "mailer/addressing_checks.h"

#include "core/board_rules.h"

bool IsTelephoneNumber(std::string_view S) {
  if (S.size() != 12) return false;
  for (size_t i = 0; i < S.size(); ++i) {
    // Index 3 wants a blank and index 7 a dash, so "123 456-7890" passes.
    const char want = i == 3 ? ' ' : i == 7 ? '-' : '#';
    if (want == '#' ? (S[i] < '0' || S[i] > '9') : S[i] != want) return false;
  }
  return true;
}

bool IsBoardConference(std::string_view S) { return IsConferenceNumber(S); }
