#include "tui/dialogs/history_window.h"

#include "tui/controls/scroll_bar.h"
#include "tui/dialogs/history_list.h"

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* vScrollBar, int historyId)
    : TListViewer(bounds, 1, nullptr, vScrollBar), HistoryId(historyId) {
  SetRange(HistoryCount(historyId));
  if (Range > 0) FocusItem(0);
}

std::string THistoryViewer::GetText(int item, int maxLen) {
  return HistoryStr(HistoryId, item).substr(0, static_cast<size_t>(std::max(0, maxLen)));
}

void THistoryViewer::SelectItem(int) { EndModal(cmOK); }

void THistoryViewer::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown) {
    switch (event.KeyDown.KeyCode) {
      case kbEnter:
        EndModal(cmOK);
        ClearEvent(event);
        return;
      case kbEsc:
        EndModal(cmCancel);
        ClearEvent(event);
        return;
    }
  }
  TListViewer::HandleEvent(event);
}

THistoryWindow::THistoryWindow(const TRect& bounds, int historyId)
    : TWindow(bounds, "", wnNoNumber) {
  Flags = wfClose;
  Palette = wpCyanWindow;
  TRect r = GetExtent();
  auto* bar = new TScrollBar(TRect(r.B.X - 1, r.A.Y + 1, r.B.X, r.B.Y - 1));
  Insert(bar);
  r.Grow(-1, -1);
  Viewer = new THistoryViewer(r, bar, historyId);
  Insert(Viewer);
}

std::string THistoryWindow::GetSelection() {
  return Viewer->Range > 0 ? HistoryStr(Viewer->HistoryId, Viewer->Focused) : std::string();
}

void THistoryWindow::HandleEvent(TEvent& event) {
  if (event.What == evMouseDown && !ContainsMouse(event)) {
    EndModal(cmCancel);
    ClearEvent(event);
    return;
  }
  if (event.What == evCommand && event.Message.Command == cmClose) {
    EndModal(cmCancel);
    ClearEvent(event);
    return;
  }
  TWindow::HandleEvent(event);
}
