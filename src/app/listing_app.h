// The application object: menus, status line, command dispatch, start-up and shut-down.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"
#include "tui/program.h"

class TListingWindow;

class TListingApp : public TApplication {
 public:
  // Start-up: framework, start directory, command states, editor dialogs, clipboard
  // window, welcome dialog, then the listing mailer.
  void Init() override;
  void Run() override;
  // Shut-down: the mailer first, then the framework.
  void Done() override;
  void HandleEvent(TEvent& Event) override;
  TMenuBar* InitMenuBar(TRect R) override;
  TStatusLine* InitStatusLine(TRect R) override;
  void OutOfMemory() override;
  void WriteShellMsg() override;
  void ShellNotStarted(const char* Shell, int Error) override;

 private:
  bool QuitAtStart = false;  // the welcome dialog was left with Alt+X
  // Asks for the other of 25 and 50 rows than the mode last chosen (or, when the screen
  // changed size since, than its height gives); says what was asked and what was given
  // when the terminal gives another height.
  void ToggleVideo();
  uint16_t ChosenMode = 0;    // the screen mode the last toggle asked for
  int RowsAfterToggle = -1;   // the height that toggle left; another: the user resized since
};

extern TListingApp ListingApp;
// The current directory at start-up, always ending in '/'.
extern std::string StartDir;
// The hidden window whose editor is the clipboard; null when it could not be opened.
extern TListingWindow* ClipboardWindow;

void ShowNotImplemented();
// Opens each file named on the command line in its own visible listing window, in order
// (the last in front), after start-up; errors are reported as Open reports them. A name
// that does not exist opens an empty window with that name; when its directory is missing
// too, the status line says so. Several windows are cascaded. places[i], when given, is
// where the cursor starts in the window of names[i].
void OpenStartFiles(const std::vector<std::string>& Names, const std::vector<TTextPlace>& Places = {});
