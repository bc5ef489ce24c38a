// TInputLine: a one-row text field of at most MaxLen characters that scrolls
// sideways. Its record is a length-prefixed string (MaxLen + 1 bytes, the layout of
// PString<MaxLen>) unless its validator transfers the data in its own form.
#pragma once

#include <memory>
#include <string>

#include "tui/controls/validator.h"
#include "tui/views.h"

class TInputLine : public TView {
 public:
  // Owns the validator.
  TInputLine(const TRect& bounds, int maxLen, TValidator* validator = nullptr);
  ~TInputLine() override;

  std::string Data;
  int MaxLen;
  int CurPos = 0;
  int FirstPos = 0;
  int SelStart = 0;
  int SelEnd = 0;
  TValidator* Validator = nullptr;

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;
  bool Valid(uint16_t command) override;
  size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

  void SelectAll(bool enable);
  // Sets the text (cut to MaxLen) and selects it all.
  void SetText(std::string_view text);

 private:
  int Anchor = 0;
  std::string SavedData;
  int SavedCurPos = 0, SavedFirstPos = 0, SavedSelStart = 0, SavedSelEnd = 0;

  int Length() const { return static_cast<int>(Data.size()); }
  // Types a paste's text, taken by value: the keys may bring a further paste.
  void TypePaste(const std::string text);
  bool CanScroll(int delta) const;
  int MouseDelta(const TEvent& event) const;
  int MousePos(const TEvent& event) const;
  void AdjustSelectBlock();
  void DeleteSelect();
  void SaveState();
  void RestoreState();
  // Runs the validator's IsValidInput on the text; on refusal the last state is restored.
  bool CheckValid(bool noAutoFill);
  // After a deletion: a text the validator already refused may shrink freely, so that
  // the user can delete what does not belong there.
  bool CheckDeletion();
};
