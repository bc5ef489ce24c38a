// TDirListBox: the directory tree of a change-directory dialog: the components of the
// shown directory from the root down, then its subdirectories. Moving the focus
// broadcasts cmDirSelection (InfoPtr: the list); Enter or a double click sends the owner
// cmChDirButton to change to the focused directory.
#pragma once

#include <string>
#include <vector>

#include "tui/dialogs/list_box.h"

class TDirListBox : public TListBox {
 public:
  TDirListBox(const TRect& bounds, TScrollBar* vScrollBar);

  std::vector<std::string> Paths;  // the full path of each item
  std::string Dir;                 // the directory shown, with a trailing '/'
  int CurIndex = 0;                // the item of Dir itself

  // Shows dir (absolute); its subdirectories are left out when they cannot be read.
  void NewDirectory(const std::string& dir);
  // The focused item's path ("" when the list is empty).
  std::string FocusedPath() const;

  bool IsSelected(int item) override;
  void FocusItem(int item) override;
  void SelectItem(int item) override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;
};
