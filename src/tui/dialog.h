// TDialog: a grey, modal-minded window; Esc cancels, Enter presses the default button.
#pragma once

#include "tui/window.h"

class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string_view title);
  void HandleEvent(TEvent& event) override;
  bool Valid(uint16_t command) override;
};
