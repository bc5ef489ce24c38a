// The documentation window: a read-only editor window on KORMAIL.HLP; Esc closes it.
#pragma once

#include "tui/editor/edit_window.h"

class TDocWindow : public TEditWindow {
 public:
  using TEditWindow::TEditWindow;
  void HandleEvent(TEvent& Event) override;
};

// Opens StartDir + "KORMAIL.HLP" in a desktop-sized documentation window; when the start
// directory has none, the installed one (InstalledDocFileName).
void BrowseDocs();
// The file BrowseDocs opens.
std::string DocFileName();
// The manual that comes with the program: beside the executable (a build tree), in
// <bin>/../share/kormail/ (an install, wherever its prefix), or in the configured data
// directory; when none is readable, the name under <bin>/../share/kormail/.
std::string InstalledDocFileName();
