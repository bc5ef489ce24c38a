/*
 * Runs a history list as a modal drop-down. The viewer fetches its texts by index from the shared
 * history list, and keys, double clicks and outside clicks end the modal state with cmOK or
 * cmCancel. The window's owner must read GetSelection before deleting it.
 */
#include "tui/dialogs/history_window.h"

#include "tui/controls/scroll_bar.h"
#include "tui/dialogs/history_list.h"

THistoryViewer::THistoryViewer(const TRect& Bounds, TScrollBar* VScrollBar, int HistoryId)
    : TListViewer(Bounds, 1, nullptr, VScrollBar), HistoryId(HistoryId) {
  // The count is taken once, at construction.
  SetRange(HistoryCount(HistoryId));
  if (Range > 0) FocusItem(0);
}

std::string THistoryViewer::GetText(int Item, int MaxLen) {
  // A negative length is raised to 0, because the cast would turn it into a huge one.
  return HistoryStr(HistoryId, Item).substr(0, static_cast<size_t>(std::max(0, MaxLen)));
}

void THistoryViewer::SelectItem(int) { EndModal(cmOK); }

void THistoryViewer::HandleEvent(TEvent& Event) {
  if (Event.What == evKeyDown) {
    switch (Event.KeyDown.KeyCode) {
      // Enter and Esc are taken here because TListViewer leaves both unhandled.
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

THistoryWindow::THistoryWindow(const TRect& Bounds, int HistoryId)
    : TWindow(Bounds, "", wnNoNumber) {
  Flags = wfClose;
  Palette = wpCyanWindow;
  TRect r = GetExtent();
  // The bar sits on the right frame column, between the corners. It must exist before the viewer,
  // whose constructor already sets its range.
  auto* bar = new TScrollBar(TRect(r.B.X - 1, r.A.Y + 1, r.B.X, r.B.Y - 1));
  Insert(bar);
  r.Grow(-1, -1);
  Viewer = new THistoryViewer(r, bar, HistoryId);
  Insert(Viewer);
}

std::string THistoryWindow::GetSelection() {
  // Focused is 0 for an empty list too, so Range is tested first.
  return Viewer->Range > 0 ? HistoryStr(Viewer->HistoryId, Viewer->Focused) : std::string();
}

void THistoryWindow::HandleEvent(TEvent& Event) {
  if (Event.What == evMouseDown && !ContainsMouse(Event)) {
    EndModal(cmCancel);
    ClearEvent(Event);
    return;
  }
  // Closing counts as cancelling, so THistory leaves the input line alone.
  if (Event.What == evCommand && Event.Message.Command == cmClose) {
    EndModal(cmCancel);
    ClearEvent(Event);
    return;
  }
  TWindow::HandleEvent(Event);
}
