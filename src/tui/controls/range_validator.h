// TRangeValidator: a whole number between Min and Max. While typing only digits and
// "+" are let through ("-" too when Min is negative); the range is tested by IsValid.
#pragma once

#include <cstdint>

#include "tui/controls/validator.h"

class TRangeValidator : public TFilterValidator {
 public:
  TRangeValidator(long Min, long Max);

  long Min;
  long Max;

  void Error() override;
  bool IsValid(const std::string& S) override;
  // With voTransfer the record holds a 32-bit number instead of the text.
  size_t Transfer(std::string& S, void* Buffer, TVTransfer Flag) override;
};

// The text as a number in the form the range validator accepts ([+|-]digits, no
// blanks); false when it is not one (empty, other characters, too large).
bool ParseRangeNumber(const std::string& S, long& Value);
