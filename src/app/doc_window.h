// The documentation window: a read-only editor window on KORMAIL.HLP; Esc closes it.
#pragma once

#include "tui/editor/edit_window.h"

class TDocWindow : public TEditWindow {
 public:
  using TEditWindow::TEditWindow;
  void HandleEvent(TEvent& event) override;
};

// Opens StartDir + "KORMAIL.HLP" in a desktop-sized documentation window; when the start
// directory has none, the copy beside the program or the installed one.
void BrowseDocs();
// The file BrowseDocs opens.
std::string DocFileName();
