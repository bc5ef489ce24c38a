/*
 * Supplies the permissive defaults of the base validator, which accepts everything and transfers
 * nothing, and a filter that checks text against a character set. Valid calls the virtual IsValid
 * and Error, so descendants change its outcome by overriding those.
 */
#include "tui/controls/validator.h"

#include "tui/controls/message_box.h"

void TValidator::Error() {}
bool TValidator::IsValidInput(std::string&, bool) { return true; }
bool TValidator::IsValid(const std::string&) { return true; }
size_t TValidator::Transfer(std::string&, void*, TVTransfer) { return 0; }

bool TValidator::Valid(const std::string& S) {
  if (IsValid(S)) return true;
  Error();
  return false;
}

TFilterValidator::TFilterValidator(std::string_view ValidChars) : ValidChars(ValidChars) {}

// Empty text passes, since it holds no character outside the set.
bool TFilterValidator::AllValid(std::string_view S) const {
  return S.find_first_not_of(ValidChars) == std::string_view::npos;
}

void TFilterValidator::Error() { MessageBox("Invalid character in input", mfError | mfOKButton); }
bool TFilterValidator::IsValidInput(std::string& S, bool) { return AllValid(S); }
bool TFilterValidator::IsValid(const std::string& S) { return AllValid(S); }
