// Validators of the "Where to send Message" fields that must not be blank.
#pragma once

#include <string>

#include "tui/controls/picture_validator.h"

// Any characters while typing; refuses a text that is empty or only blanks.
class TNonBlankValidator : public TPXPictureValidator {
 public:
  TNonBlankValidator() : TPXPictureValidator("@*[@]", false) {}

  // "Field can not be blank." (information box).
  void Error() override;
  bool IsValid(const std::string& S) override;
};

// The QWK packet name is the board's id and becomes part of file names and of the archivers'
// arguments: besides not being blank it must be a board id, as the send checks it
// (core/board_rules.h CheckBoardId), so the dialog refuses what the send would.
class TQwkNameValidator : public TNonBlankValidator {
 public:
  void Error() override;
  bool IsValid(const std::string& S) override;

 private:
  bool Blank = false;  // what the last IsValid refused
  std::string NameProblem;  // why the last name was refused
};
