// THistoryWindow: the drop-down list of a history list's earlier entries. Enter or a
// double click picks the focused entry (cmOK), Esc or a click outside cancels.
#pragma once

#include <string>

#include "tui/dialogs/list_viewer.h"
#include "tui/window.h"

class THistoryViewer : public TListViewer {
 public:
  THistoryViewer(const TRect& bounds, TScrollBar* vScrollBar, int historyId);

  int HistoryId;

  std::string GetText(int item, int maxLen) override;
  void HandleEvent(TEvent& event) override;
  void SelectItem(int item) override;
};

class THistoryWindow : public TWindow {
 public:
  THistoryWindow(const TRect& bounds, int historyId);

  THistoryViewer* Viewer;

  // The focused entry ("" when the list is empty).
  std::string GetSelection();
  void HandleEvent(TEvent& event) override;
};
