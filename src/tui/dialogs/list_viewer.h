// TListViewer: a view of Range items in one or more columns with a focused item, linked
// to scroll bars. Descendants supply GetText (and IsSelected); SelectItem broadcasts
// cmListItemSelected to the owner (Space, double click).
#pragma once

#include <string>

#include "tui/views.h"

class TScrollBar;

class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);

  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  int NumCols;
  int TopItem = 0;
  int Focused = 0;
  int Range = 0;

  void ChangeBounds(const TRect& bounds) override;
  void Draw() override;
  void HandleEvent(TEvent& event) override;

  // Makes item the focused one and scrolls it into view (no range check).
  virtual void FocusItem(int item);
  // The item's text, at most maxLen characters.
  virtual std::string GetText(int item, int maxLen);
  virtual bool IsSelected(int item);
  virtual void SelectItem(int item);
  void SetRange(int range);
  // FocusItem for an item clamped into the range, only when it changes the focus.
  void FocusItemNum(int item);
  // The item shown at a local point (may be >= Range), or -1 outside the items.
  int ItemAt(TPoint local) const;

 protected:
  int ColumnWidth() const;
  int PageItems() const { return Size.Y * NumCols; }
  void UpdateScrollBars();
};
