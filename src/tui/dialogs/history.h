// THistory: the down-arrow button right of an input line. A click on it, or Down while
// the input line has the focus, opens a THistoryWindow with the earlier entries of its
// history list; the picked entry replaces the input line's text. The input line's text
// is recorded on cmRecordHistory (broadcast when a button is pressed or a dialog accepts).
#pragma once

#include <string_view>

#include "tui/dialogs/history_list.h"
#include "tui/dialogs/history_window.h"
#include "tui/views.h"

class TInputLine;

class THistory : public TView {
 public:
  THistory(const TRect& Bounds, TInputLine* Link, int HistoryId);

  TInputLine* Link;
  int HistoryId;

  void Draw() override;
  void HandleEvent(TEvent& Event) override;
  virtual void RecordHistory(std::string_view S);
  virtual THistoryWindow* InitHistoryWindow(const TRect& Bounds);
  // Opens the drop-down list and runs it; true when an entry was picked.
  virtual bool DropDown();
};
