/*
 * Lets the user pick a directory by typing or from a tree, and makes it the process's current
 * directory on OK. ShowDirectory loads the tree and copies its path to the input line;
 * TypedDirectory goes the other way and turns the line into an absolute path. Chdir and Revert
 * only change what is shown, while chdir itself is called in Valid.
 */
#include "tui/dialogs/chdir_dialog.h"

#include <unistd.h>

#include "tui/controls/button.h"
#include "tui/controls/input_line.h"
#include "tui/controls/label.h"
#include "tui/controls/message_box.h"
#include "tui/controls/scroll_bar.h"
#include "tui/dialogs/dir_list.h"
#include "tui/dialogs/dir_search.h"
#include "tui/dialogs/history.h"

namespace {
constexpr int DialogWidth = 50, DialogHeight = 17;

// For a directory, X_OK asks for the right to enter it, not to list it.
bool CanEnter(const std::string& dir) { return IsDirectory(dir) && access(dir.c_str(), X_OK) == 0; }
}  // namespace

TChDirDialog::TChDirDialog(uint16_t options, int histId)
    : TDialog(TRect(0, 0, DialogWidth, DialogHeight), "Change Directory"),
      OriginalDir(CurrentDir()) {
  Options |= ofCentered;
  DirInput = new TInputLine(TRect(3, 3, 44, 4), 255);
  Insert(DirInput);
  Insert(new TLabel(TRect(2, 2, 17, 3), "Directory ~n~ame", DirInput));
  Insert(new THistory(TRect(44, 3, 47, 4), DirInput, histId));

  auto* bar = new TScrollBar(TRect(32, 6, 33, 15));
  Insert(bar);
  DirList = new TDirListBox(TRect(3, 6, 32, 15), bar);
  Insert(DirList);
  Insert(new TLabel(TRect(2, 5, 17, 6), "Directory ~t~ree", DirList));

  Insert(new TButton(TRect(35, 6, 47, 8), "~O~K", cmOK, bfDefault));
  Insert(new TButton(TRect(35, 9, 47, 11), "~C~hdir", cmChDirButton, bfNormal));
  Insert(new TButton(TRect(35, 12, 47, 14), "~R~evert", cmRevert, bfNormal));
  if (options & cdHelpButton) Insert(new TButton(TRect(35, 14, 47, 16), "Help", cmHelp, bfNormal));

  // With cdNoLoadDir no directory is loaded here, which is why TypedDirectory can fall back to
  // OriginalDir.
  if (!(options & cdNoLoadDir)) ShowDirectory(OriginalDir);
  DirInput->Select();
}

void TChDirDialog::ShowDirectory(const std::string& dir) {
  DirList->NewDirectory(dir);
  std::string shown = DirList->Dir;
  // The root "/" is a single character and keeps its slash.
  if (shown.size() > 1) shown.pop_back();  // the input line shows it without the slash
  DirInput->SetText(InInput.Set(shown));
  DirInput->DrawView();
}

// Blanks are trimmed at both ends only, so names with inner blanks survive. A blank line means the
// directory shown in the tree; a relative name is resolved against it, so "src" typed while
// "/home/" is shown is expanded from there.
std::string TChDirDialog::TypedDirectory() const {
  std::string s = DirInput->Data;
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  s = a == std::string::npos ? std::string() : InInput.FromTyped(s.substr(a, b - a + 1));
  return s.empty() ? FExpand(DirList->Dir) : FExpand(s, DirList->Dir.empty() ? OriginalDir : DirList->Dir);
}

void TChDirDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.What == evCommand) {
    switch (event.Message.Command) {
      // Also reached by Enter in the tree, whose SelectItem sends this command. The path is read
      // from the input line in either case.
      case cmChDirButton: {
        std::string dir = TypedDirectory();
        if (CanEnter(dir)) ShowDirectory(dir);
        else MessageBox("Invalid directory", mfError | mfOKButton);
        ClearEvent(event);
        break;
      }
      case cmRevert:
        ShowDirectory(OriginalDir);
        ClearEvent(event);
        break;
    }
  } else if (event.What == evBroadcast && event.Message.Command == cmDirSelection) {
    // The input line follows the tree unless the user is typing into it.
    if (!(DirInput->State & sfSelected)) {
      DirInput->SetText(InInput.Set(DirList->FocusedPath()));
      DirInput->DrawView();
    }
  }
}

// Accepting cmOK has a side effect: the process changes directory here. The inherited check runs
// first, so a refusal by it leaves the current directory alone. A failed chdir refuses the command
// and selects the text, ready for retyping.
bool TChDirDialog::Valid(uint16_t command) {
  if (command != cmOK) return TDialog::Valid(command);
  if (!TDialog::Valid(command)) return false;
  std::string dir = TypedDirectory();
  if (chdir(dir.c_str()) != 0) {
    MessageBox("Invalid directory", mfError | mfOKButton);
    DirInput->SelectAll(true);
    return false;
  }
  return true;
}
