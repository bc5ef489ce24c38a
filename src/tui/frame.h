// TFrame: the border of a window with its title, close and zoom icons and resize corner.
#pragma once

#include "tui/views.h"

class TWindow;

class TFrame : public TView {
 public:
  explicit TFrame(const TRect& Bounds);
  void Draw() override;
  void HandleEvent(TEvent& Event) override;
  void SetState(uint16_t State, bool Enable) override;

 private:
  TWindow* Window() const;
};
