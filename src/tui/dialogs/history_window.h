// THistoryWindow: the drop-down list of a history list's earlier entries. Enter or a
// double click picks the focused entry (cmOK), Esc or a click outside cancels.
#pragma once

#include <string>

#include "tui/dialogs/list_viewer.h"
#include "tui/window.h"

class THistoryViewer : public TListViewer {
 public:
  THistoryViewer(const TRect& Bounds, TScrollBar* VScrollBar, int HistoryId);

  int HistoryId;

  std::string GetText(int Item, int MaxLen) override;
  void HandleEvent(TEvent& Event) override;
  void SelectItem(int Item) override;
};

class THistoryWindow : public TWindow {
 public:
  THistoryWindow(const TRect& Bounds, int HistoryId);

  THistoryViewer* Viewer;

  // The focused entry ("" when the list is empty).
  std::string GetSelection();
  void HandleEvent(TEvent& Event) override;
};
