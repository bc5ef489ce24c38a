// Validators: the checks an input line runs while the user types (IsValidInput) and
// when its text is to be accepted (Valid, which reports a failure through Error).
// The checks themselves are screen-free; only Error shows a message box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr uint16_t vsOk = 0, vsSyntax = 1;
constexpr uint16_t voFill = 0x0001, voTransfer = 0x0002, voOnAppend = 0x0004, voReserved = 0x00F8;

enum TVTransfer { vtDataSize, vtSetData, vtGetData };

class TValidator {
 public:
  TValidator() = default;
  virtual ~TValidator() = default;
  TValidator(const TValidator&) = delete;
  TValidator& operator=(const TValidator&) = delete;

  uint16_t Status = vsOk;
  uint16_t Options = 0;

  virtual void Error();
  // May change s (auto-fill); false refuses the keystroke that produced it.
  virtual bool IsValidInput(std::string& S, bool SuppressFill);
  virtual bool IsValid(const std::string& S);
  // With voTransfer: moves the text to or from the record in the validator's own form
  // and returns the record size; 0 means the input line transfers the text itself.
  virtual size_t Transfer(std::string& S, void* Buffer, TVTransfer Flag);
  // IsValid, or Error and false.
  bool Valid(const std::string& S);
};

// Accepts only characters of a set while typing and in IsValid.
class TFilterValidator : public TValidator {
 public:
  explicit TFilterValidator(std::string_view ValidChars);

  std::string ValidChars;

  void Error() override;
  bool IsValidInput(std::string& S, bool SuppressFill) override;
  bool IsValid(const std::string& S) override;

 protected:
  bool AllValid(std::string_view S) const;
};
