#include "tui/dialog.h"

TDialog::TDialog(const TRect& bounds, std::string_view title) : TWindow(bounds, title, wnNoNumber) {
  GrowMode = 0;
  Flags = wfMove | wfClose;
  Palette = wpGrayWindow;
}

void TDialog::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown && (event.KeyDown.ControlKeyState & kbPaste)) {
    // Pasted text goes to the focused control alone: no hot key, Enter or Esc of the
    // dialog may act on it. What the control does not take is dropped.
    if (Current && !(Current->State & sfDisabled)) Current->HandleEvent(event);
    ClearEvent(event);
    return;
  }
  TWindow::HandleEvent(event);
  if (event.What == evKeyDown) {
    if (event.KeyDown.KeyCode == kbEsc) {
      ClearEvent(event);
      PutEvent(TEvent::Command(cmCancel));
    } else if (event.KeyDown.KeyCode == kbEnter) {
      ClearEvent(event);
      PutEvent(TEvent::Broadcast(cmDefault));
    }
  } else if (event.What == evCommand) {
    switch (event.Message.Command) {
      case cmOK: case cmCancel: case cmYes: case cmNo:
        if (State & sfModal) {
          EndModal(event.Message.Command);
          ClearEvent(event);
        }
        break;
    }
  }
}

bool TDialog::Valid(uint16_t command) {
  return command == cmCancel || TGroup::Valid(command);
}
