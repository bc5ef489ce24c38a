/*
 * Refuses blank fields and names that are no board id; the name validator's IsValid keeps why it
 * refused, and its Error picks the box by that.
 */
#include "mailer/non_blank_validator.h"

#include "core/board_rules.h"
#include "core/queued_listings.h"
#include "tui/controls/message_box.h"
#include "base/pstring.h"

void TNonBlankValidator::Error() { MessageBox("Field can not be blank.", mfInformation | mfOKButton); }

bool TNonBlankValidator::IsValid(const std::string& S) { return RTrimLength(S) != 0; }

void TQwkNameValidator::Error() {
  if (Blank) {
    TNonBlankValidator::Error();
    return;
  }
  MessageBox(NameProblem, mfError | mfOKButton);
}

bool TQwkNameValidator::IsValid(const std::string& S) {
  Blank = !TNonBlankValidator::IsValid(S);
  if (Blank) return false;
  // Blanks around the name are ignored, so " ABC " is checked as "ABC".
  TResult name = CheckBoardId(TrimBlanks(S));
  NameProblem = name.Reason();
  return static_cast<bool>(name);
}
