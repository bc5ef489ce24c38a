// TChDirDialog: changes the process's current directory. A directory input line (with
// its history), the directory tree, and the buttons OK (change and close), Chdir (show
// the typed or focused directory) and Revert (back to the directory current when the
// dialog opened). A directory that does not exist or cannot be entered shows
// "Invalid directory" and keeps the dialog open. It transfers no data.
#pragma once

#include <cstdint>
#include <string>

#include "base/text_encoding.h"
#include "tui/dialog.h"

class TInputLine;
class TDirListBox;

constexpr uint16_t cdNormal = 0x0000, cdNoLoadDir = 0x0001, cdHelpButton = 0x0002;

class TChDirDialog : public TDialog {
 public:
  TChDirDialog(uint16_t options, int histId);

  TInputLine* DirInput;
  TDirListBox* DirList;
  std::string OriginalDir;  // current when the dialog opened, with a trailing '/'

  // Shows dir in the tree and the input line.
  void ShowDirectory(const std::string& dir);
  // The input line's directory (as the system names it) made absolute against the shown one.
  std::string TypedDirectory() const;

  void HandleEvent(TEvent& event) override;
  bool Valid(uint16_t command) override;
  size_t DataSize() override { return 0; }
  void GetData(void*) override {}
  void SetData(const void*) override {}

 private:
  TShownName InInput;  // the directory last put into the input line
};
