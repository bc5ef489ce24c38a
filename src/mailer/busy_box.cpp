/*
 * Keeps a waiting send responsive: KeepWaiting is called repeatedly, puts up the box when it is
 * first needed, works off the pending input and returns false to end the wait. Box is null while
 * nothing is shown, which lets Close run twice, from the caller and from the destructor.
 */
#include "mailer/busy_box.h"

#include <algorithm>

#include "base/keys.h"
#include "base/termination.h"
#include "tui/controls/message_box.h"
#include "tui/program.h"

const char BusyBoxText[] =
    "\x03" "Another copy of Korla Mail is sending in this directory.\x0D\x0D\x03Waiting until it is done...";

void TBusyBox::Close() {
  if (!Box) return;
  if (Desktop) Desktop->Remove(Box);
  delete Box;
  Box = nullptr;
  if (Application) Application->Repaint();
}

bool TBusyBox::KeepWaiting() {
  // UserCancelled stays false here, so Cancelled() tells a user's cancel from a program that is
  // ending.
  if (TerminationSignal) return false;
  if (!Application || !Desktop || !TProgram::Driver) return true;  // nothing to show: wait
  if (!Box) {
    const uint16_t options = mfInformation | mfCancelButton;
    const TPoint room = Desktop->Size;
    const TPoint s = MessageBoxSize(BusyBoxText, options, room);
    TRect r(0, 0, s.X, s.Y);
    // A box larger than the desktop starts at 0 instead of a negative position.
    r.Move(std::max(0, (room.X - s.X) / 2), std::max(0, (room.Y - s.Y) / 2));
    Box = MakeMessageBox(r, BusyBoxText, options);
    Desktop->Insert(Box);
    Application->Repaint();
  }
  TEvent event;
  while (TProgram::Driver->GetEvent(event, 0)) {
    // The box is inserted, not run as a dialog, so keys and clicks are judged here.
    if (event.What == evKeyDown) {
      const uint16_t key = event.KeyDown.KeyCode;
      const char c = static_cast<char>(key & 0xFF);
      if (key == kbEsc || key == kbEnter || c == 'c' || c == 'C' || GetAltChar(key) == 'C') {
        UserCancelled = true;
        return false;
      }
    } else if (event.What == evMouseDown && Box->MouseInView(event.Mouse.Where)) {
      UserCancelled = true;
      return false;
    } else if (event.What == evCommand && event.Message.Command == cmDriverHangup) {
      Application->Hangup();  // nothing of the send is written yet
    } else if (event.What == evCommand && event.Message.Command == cmDriverResized) {
      Application->ResizeToScreen();
      Application->Repaint();
    }
  }
  return true;
}
