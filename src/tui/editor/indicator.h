// TIndicator: the editor's position display on the window's bottom frame line:
// "line:column" (both from 1) and a modified mark.
#pragma once

#include "tui/views.h"

class TIndicator : public TView {
 public:
  explicit TIndicator(const TRect& bounds);

  TPoint Location;  // X column, Y line, both from 0
  bool Modified = false;

  void Draw() override;
  void SetValue(TPoint location, bool modified);
};
