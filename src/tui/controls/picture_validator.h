// TPXPictureValidator: input must follow a picture.
//   #  a digit            ?  a letter            &  a letter, made upper case
//   !  any character, made upper case            @  any character
//   ;  the next character literally              *  repetition (*3# three digits, *# any)
//   [] optional part      {} group               ,  alternatives   other: literals
// With auto-fill, literals that must come next are added while typing.
#pragma once

#include "tui/controls/validator.h"

enum TPicResult { prComplete, prIncomplete, prEmpty, prError, prSyntax, prAmbiguous, prIncompNoFill };

class TPXPictureValidator : public TValidator {
 public:
  TPXPictureValidator(std::string_view picture, bool autoFill);

  std::string Pic;

  void Error() override;
  bool IsValidInput(std::string& s, bool suppressFill) override;
  // Empty passes; otherwise the text must complete the picture.
  bool IsValid(const std::string& s) override;
  // Matches input against the picture; may change case and (autoFill) append literals.
  virtual TPicResult Picture(std::string& input, bool autoFill);
};

// The picture logic on its own (no validator object needed).
TPicResult MatchPicture(std::string_view picture, std::string& input, bool autoFill);
// True when the picture's brackets and braces pair up and it ends properly.
bool PictureSyntaxOk(std::string_view picture);
