// TLabel: the caption of a control. Its hot key or a click focuses the linked control;
// it is highlighted while that control has the focus.
#pragma once

#include "tui/controls/static_text.h"

class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string_view text, TView* link);

  TView* Link;
  bool Light = false;

  void Draw() override;
  void HandleEvent(TEvent& event) override;

 private:
  void FocusLink(TEvent& event);
};
