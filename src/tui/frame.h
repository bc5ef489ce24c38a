// TFrame: the border of a window with its title, close and zoom icons and resize corner.
#pragma once

#include "tui/views.h"

class TWindow;

class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;

 private:
  TWindow* Window() const;
};
