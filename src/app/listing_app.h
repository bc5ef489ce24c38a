// The application object: menus, status line, command dispatch, start-up and shut-down.
#pragma once

#include <string>

#include "tui/program.h"

class TListingWindow;

class TListingApp : public TApplication {
 public:
  // Start-up: framework, start directory, command states, editor dialogs, clipboard
  // window, welcome dialog, then the listing mailer.
  void Init() override;
  // Shut-down: the mailer first, then the framework.
  void Done() override;
  void HandleEvent(TEvent& event) override;
  // A notice on the status line lasts until the next key or mouse event.
  void GetEvent(TEvent& event) override;
  TMenuBar* InitMenuBar(TRect r) override;
  TStatusLine* InitStatusLine(TRect r) override;
  void OutOfMemory() override;
};

extern TListingApp ListingApp;
// The current directory at start-up, always ending in '/'.
extern std::string StartDir;
// The hidden window whose editor is the clipboard; null when it could not be opened.
extern TListingWindow* ClipboardWindow;

void ShowNotImplemented();
