// TProgram and TApplication: the root view, the event loop and program-wide services.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tui/desktop.h"
#include "tui/dialog.h"
#include "tui/driver/driver.h"
#include "tui/menus.h"
#include "tui/status_line.h"

class TProgram;
extern TProgram* Application;
extern TDeskTop* Desktop;
extern TMenuBar* MenuBar;
extern TStatusLine* StatusLine;

// Screen modes: the 8x8-font bit asks for 50 rows, clear for 25. ScreenMode follows the
// screen: its 8x8-font bit is set while the screen has 50 rows or more.
constexpr uint16_t smBW80 = 0x0002, smCO80 = 0x0003, smMono = 0x0007, smFont8x8 = 0x0100;
extern uint16_t ScreenMode;

class TProgram : public TGroup {
 public:
  TProgram();
  ~TProgram() override;

  // The terminal; set before Init (the program does not own it).
  static TDriver* Driver;

  // Builds the desktop, status line and menu bar for the driver's screen.
  virtual void Init();
  // Destroys every view; the counterpart of Init.
  virtual void Done();
  virtual void Run();

  virtual TDeskTop* InitDeskTop(TRect r);
  virtual TStatusLine* InitStatusLine(TRect r);
  virtual TMenuBar* InitMenuBar(TRect r);

  // Lays out the desktop, status line and menu bar on the new size from where they would be
  // had the screen never been smaller than they can be, so a tiny screen loses no room.
  void ChangeBounds(const TRect& bounds) override;
  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;
  void HandleEvent(TEvent& event) override;
  void EventError(TEvent&) override {}
  virtual void Idle();
  // Work done while the program waits for input, one task per owner (an editor's gap moved
  // to where a jump put its cursor, recovery copies after a pause); an owner drops its task
  // before it goes. Before each wait the tasks run in the order they were set; Step does at
  // most a slice of well under a millisecond and says when it wants to run again:
  // IdleAgain (more at once: waiting input comes first, and the tasks after this one wait
  // until it has no more), n > 0 (within n milliseconds), IdleNoLimit (before the next
  // wait, however long that lasts) or IdleDone (the task goes). The wait for input lasts
  // until the earliest; with nothing due, until input comes.
  static constexpr int IdleAgain = 0, IdleNoLimit = -1, IdleDone = -2;
  static void SetIdleTask(const void* Owner, std::function<int()> Step);
  static void DropIdleTask(const void* Owner);
  virtual void OutOfMemory() {}
  // The terminal went away or termination was asked: save what can be saved, then end.
  virtual void Hangup();

  TView* ValidView(TView* p);
  TWindow* InsertWindow(TWindow* w);
  // Runs a dialog modally on the desktop; data is copied in and (unless cancelled) out.
  uint16_t ExecuteDialog(TDialog* d, void* data);
  bool CanMoveFocus();
  // Asks the terminal for the mode's rows (50 with smFont8x8, else 25) and lays out on the
  // size it then has. False when the terminal kept its size.
  bool SetScreenMode(uint16_t mode);
  // Lays everything out again on the driver's current size.
  void ResizeToScreen();
  // Paints the whole tree into the screen model when needed and shows it.
  void Repaint();
  // When set, every partial paint is checked against a whole one and a stale cell stops
  // the program. Off by default; the application (or a test) turns it on.
  static bool CheckPaint;
  void VerifyPartialPaint();

 private:
  struct TLayout {
    TView* View;
    TRect Wanted;  // the bounds before clamping to a size of at least zero
    TRect Given;   // the bounds the view was given
  };
  std::vector<TLayout> Layout;
  TEvent Pending;
  bool HavePending = false;
  int SkippedPaints = 0;
  void ComputeCursor();
};

class TApplication : public TProgram {
 public:
  void HandleEvent(TEvent& event) override;
  virtual void DosShell();
  // Printed on the plain terminal before the shell starts.
  virtual void WriteShellMsg();
  // The shell could not be started (error is an errno value); called once the screen is
  // back, so that the user sees why nothing happened.
  virtual void ShellNotStarted(const char* shell, int error);
  virtual void Tile();
  virtual void Cascade();
  virtual TRect GetTileRect();
};
