// TLabel: the caption of a control. Its hot key or a click focuses the linked control;
// it is highlighted while that control has the focus.
#pragma once

#include "tui/controls/static_text.h"

class TLabel : public TStaticText {
 public:
  TLabel(const TRect& Bounds, std::string_view Text, TView* Link);

  TView* Link;
  bool Light = false;

  void Draw() override;
  void HandleEvent(TEvent& Event) override;

 private:
  void FocusLink(TEvent& Event);
};
