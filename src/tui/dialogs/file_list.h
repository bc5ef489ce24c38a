// TFileList: the two-column list of a file dialog: the matching files, "..", then the
// subdirectories (shown with a trailing '/'). Moving the focus broadcasts cmFileFocused
// (InfoPtr: the TSearchRec); a double click or Space broadcasts cmFileDoubleClicked.
// Typed characters jump to the first name that starts with them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/dialogs/dir_search.h"
#include "tui/dialogs/list_viewer.h"

class TFileList : public TListViewer {
 public:
  TFileList(const TRect& bounds, TScrollBar* hScrollBar);

  std::vector<TSearchRec> List;
  std::string Directory;  // the directory List was read from
  std::string Error;  // why the last directory could not be read ("" when it could)

  // Reads dir for wildCard and shows it; false (with Error) when it could not be read.
  bool ReadDirectory(const std::string& dir, std::string_view wildCard);
  void NewList(std::vector<TSearchRec> list);
  // The focused entry with its size and time, or null when the list is empty.
  const TSearchRec* FocusedRec();

  std::string GetText(int item, int maxLen) override;
  void FocusItem(int item) override;
  void SelectItem(int item) override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;

 private:
  std::string SearchPrefix;
  bool Searching = false;
  int FindPrefix(std::string_view prefix) const;
};
