// TFileInfoPane: two lines under a file list: the directory and wildcard being shown,
// and the focused entry's name, size (or "Directory") and date, or a reading error.
#pragma once

#include <string>

#include "tui/dialogs/dir_search.h"
#include "tui/views.h"

class TFileInfoPane : public TView {
 public:
  explicit TFileInfoPane(const TRect& Bounds);

  std::string Path;   // first line: directory followed by the wildcard
  std::string Error;  // shown on the second line when not empty
  TSearchRec Rec;
  bool HaveRec = false;

  void Draw() override;
  void HandleEvent(TEvent& Event) override;
};

// "Jan 05, 2024  14:03" in local time (month names independent of the locale).
std::string FormatFileTime(std::time_t T);
