#include "mailer/non_blank_validator.h"

#include "qwk/files/file_names.h"
#include "tui/controls/message_box.h"
#include "base/pstring.h"

void TNonBlankValidator::Error() { MessageBox("Field can not be blank.", mfInformation | mfOKButton); }

bool TNonBlankValidator::IsValid(const std::string& S) { return RTrimLength(S) != 0; }

void TQwkNameValidator::Error() {
  if (Blank) {
    TNonBlankValidator::Error();
    return;
  }
  std::string reason = NameProblem;
  if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  MessageBox(reason + ".", mfError | mfOKButton);
}

bool TQwkNameValidator::IsValid(const std::string& S) {
  Blank = !TNonBlankValidator::IsValid(S);
  if (Blank) return false;
  TResult name = CheckQwkName(S);
  NameProblem = name.Reason();
  return static_cast<bool>(name);
}
