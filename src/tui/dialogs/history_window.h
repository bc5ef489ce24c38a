// THistoryWindow: the drop-down list of a history list's earlier entries. Enter or a
// double click picks the focused entry (cmOK), Esc or a click outside cancels. Its pieces,
// TDropDownViewer and TDropDownWindow, serve any drop-down list.
#pragma once

#include <string>

#include "tui/dialogs/list_viewer.h"
#include "tui/window.h"

// The list of a drop-down window: Enter or a double click ends the modal run with cmOK, Esc
// with cmCancel.
class TDropDownViewer : public TListViewer {
 public:
  using TListViewer::TListViewer;

  void HandleEvent(TEvent& Event) override;
  void SelectItem(int Item) override;
};

// A drop-down window without a title: a click outside it or its close box cancels (cmCancel).
// It makes the scroll bar at its right; the list goes in ListBounds().
class TDropDownWindow : public TWindow {
 public:
  void HandleEvent(TEvent& Event) override;

 protected:
  explicit TDropDownWindow(const TRect& Bounds);
  // Inside the frame.
  TRect ListBounds();

  TScrollBar* Bar;
};

class THistoryViewer : public TDropDownViewer {
 public:
  THistoryViewer(const TRect& Bounds, TScrollBar* VScrollBar, int HistoryId);

  int HistoryId;

  std::string GetText(int Item, int MaxLen) override;
};

class THistoryWindow : public TDropDownWindow {
 public:
  THistoryWindow(const TRect& Bounds, int HistoryId);

  THistoryViewer* Viewer;

  // The focused entry ("" when the list is empty).
  std::string GetSelection();
};
