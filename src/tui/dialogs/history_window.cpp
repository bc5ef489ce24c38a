/*
 * Runs a drop-down list as a modal window: the viewer or the window ends the run with cmOK or
 * cmCancel, and GetSelection gives the focused text. The base window makes the scroll bar first,
 * so THistoryWindow can hand it to its viewer.
 */
#include "tui/dialogs/history_window.h"

#include "tui/controls/scroll_bar.h"
#include "tui/dialogs/history_list.h"

void TDropDownViewer::SelectItem(int) { EndModal(cmOK); }

void TDropDownViewer::HandleEvent(TEvent& Event) {
  if (Event.What == evKeyDown) {
    switch (Event.KeyDown.KeyCode) {
      case kbEnter:
        EndModal(cmOK);
        ClearEvent(Event);
        return;
      case kbEsc:
        EndModal(cmCancel);
        ClearEvent(Event);
        return;
    }
  }
  TListViewer::HandleEvent(Event);
}

TDropDownWindow::TDropDownWindow(const TRect& Bounds) : TWindow(Bounds, "", wnNoNumber) {
  Flags = wfClose;
  Palette = wpCyanWindow;
  const TRect r = GetExtent();
  // Stands on the right frame column beside the list: in a 20 by 8 window, column 19, rows 1 to 6.
  Bar = new TScrollBar(TRect(r.B.X - 1, r.A.Y + 1, r.B.X, r.B.Y - 1));
  Insert(Bar);
}

TRect TDropDownWindow::ListBounds() {
  TRect r = GetExtent();
  r.Grow(-1, -1);
  return r;
}

void TDropDownWindow::HandleEvent(TEvent& Event) {
  if (Event.What == evMouseDown && !ContainsMouse(Event)) {
    EndModal(cmCancel);
    ClearEvent(Event);
    return;
  }
  if (Event.What == evCommand && Event.Message.Command == cmClose) {
    // Ends the modal run with a result before TWindow sees the close command.
    EndModal(cmCancel);
    ClearEvent(Event);
    return;
  }
  TWindow::HandleEvent(Event);
}

THistoryViewer::THistoryViewer(const TRect& Bounds, TScrollBar* VScrollBar, int HistoryId)
    : TDropDownViewer(Bounds, 1, nullptr, VScrollBar), HistoryId(HistoryId) {
  SetRange(HistoryCount(HistoryId));
  // FocusItem does not check the range, so an empty list skips it.
  if (Range > 0) FocusItem(0);
}

std::string THistoryViewer::GetText(int Item, int MaxLen) {
  // A negative MaxLen turned into size_t would be huge and let the whole text through.
  return HistoryStr(HistoryId, Item).substr(0, static_cast<size_t>(std::max(0, MaxLen)));
}

THistoryWindow::THistoryWindow(const TRect& Bounds, int HistoryId) : TDropDownWindow(Bounds) {
  Viewer = new THistoryViewer(ListBounds(), Bar, HistoryId);
  Insert(Viewer);
}

std::string THistoryWindow::GetSelection() {
  return Viewer->Range > 0 ? HistoryStr(Viewer->HistoryId, Viewer->Focused) : std::string();
}
