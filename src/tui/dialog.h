// TDialog: a grey, modal-minded window; Esc cancels, Enter presses the default button.
#pragma once

#include "tui/window.h"

class TDialog : public TWindow {
 public:
  TDialog(const TRect& Bounds, std::string_view Title);
  void HandleEvent(TEvent& Event) override;
  bool Valid(uint16_t Command) override;
};
