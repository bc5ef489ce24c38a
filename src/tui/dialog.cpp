#include "tui/dialog.h"

TDialog::TDialog(const TRect& Bounds, std::string_view Title) : TWindow(Bounds, Title, wnNoNumber) {
  GrowMode = 0;
  Flags = wfMove | wfClose;
  Palette = wpGrayWindow;
}

void TDialog::HandleEvent(TEvent& Event) {
  if (Event.What == evKeyDown && (Event.KeyDown.ControlKeyState & kbPaste)) {
    // Pasted text goes to the focused control alone: no hot key, Enter or Esc of the
    // dialog may act on it. What the control does not take is dropped.
    if (Current && !(Current->State & sfDisabled)) Current->HandleEvent(Event);
    ClearEvent(Event);
    return;
  }
  TWindow::HandleEvent(Event);
  if (Event.What == evKeyDown) {
    if (Event.KeyDown.KeyCode == kbEsc) {
      ClearEvent(Event);
      PutEvent(TEvent::Command(cmCancel));
    } else if (Event.KeyDown.KeyCode == kbEnter) {
      ClearEvent(Event);
      PutEvent(TEvent::Broadcast(cmDefault));
    }
  } else if (Event.What == evCommand) {
    switch (Event.Message.Command) {
      case cmOK: case cmCancel: case cmYes: case cmNo:
        if (State & sfModal) {
          EndModal(Event.Message.Command);
          ClearEvent(Event);
        }
        break;
    }
  }
}

bool TDialog::Valid(uint16_t Command) {
  return Command == cmCancel || TGroup::Valid(Command);
}
