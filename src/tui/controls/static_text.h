// TStaticText: fixed text in a dialog. 0x0D ends a line (a following 0x0A is skipped),
// a line that starts with 0x03 is centred, long lines wrap at a blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/views.h"

// The rows a static text of the given width shows, each exactly width characters
// (padded, centred where asked). The row count is what the text needs; a view shows
// as many of them as it is high.
std::vector<std::string> LayoutStaticText(std::string_view Text, int Width);

class TStaticText : public TView {
 public:
  TStaticText(const TRect& Bounds, std::string_view Text);

  std::string Text;

  void Draw() override;
  // The text to lay out; descendants may compute it.
  virtual std::string GetText() const;
};
