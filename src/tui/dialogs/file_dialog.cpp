/*
 * Lets the user move through directories until a plain file name is accepted. ChangeTo replaces
 * Directory, WildCard and the list together, so they stay in step. Valid passes the typed text,
 * and SetData the caller's, to TakeDirectoryOrWildCard, which moves the list for a wildcard or
 * directory and leaves any other name to them. The list reports back by broadcasts, which
 * HandleEvent turns into input line text or the default command. JustBuilt saves a second reading
 * of the same directory between the constructor and SetData.
 */
#include "tui/dialogs/file_dialog.h"

#include <cstring>

#include "tui/controls/button.h"
#include "tui/controls/input_line.h"
#include "tui/controls/label.h"
#include "tui/controls/message_box.h"
#include "tui/controls/scroll_bar.h"
#include "tui/dialogs/dir_search.h"
#include "tui/dialogs/file_info_pane.h"
#include "tui/dialogs/file_list.h"
#include "tui/dialogs/history.h"

namespace {
constexpr int DialogWidth = 52, DialogHeight = 20;
constexpr int InputMaxLen = 255;

std::string Trimmed(std::string_view s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}
}  // namespace

TFileDialog::TFileDialog(std::string_view wildCard, std::string_view title,
                         std::string_view inputName, uint16_t options, int histId)
    : TDialog(TRect(0, 0, DialogWidth, DialogHeight), title),
      Directory(CurrentDir()),
      WildCard(wildCard.empty() ? std::string("*") : std::string(wildCard)),
      DialogOptions(options) {
  Options |= ofCentered;
  // Without Open or OK an OK button is added: fdReplaceButton alone gives OK and Replace.
  if (!(options & (fdOKButton | fdOpenButton))) DialogOptions |= fdOKButton;

  FileName = new TInputLine(TRect(3, 3, 34, 4), InputMaxLen);
  Insert(FileName);
  Insert(new TLabel(TRect(2, 2, 3 + CStrLen(inputName), 3), inputName, FileName));
  Insert(new THistory(TRect(34, 3, 37, 4), FileName, histId));

  auto* bar = new TScrollBar(TRect(3, 15, 34, 16));
  Insert(bar);
  FileList = new TFileList(TRect(3, 6, 34, 15), bar);
  Insert(FileList);
  Insert(new TLabel(TRect(2, 5, 8, 6), "~F~iles", FileList));

  int y = 3;
  // Stacks the buttons with no gap for options left out: Open, OK and Cancel start at rows 3, 6
  // and 9.
  auto button = [&](std::string_view text, uint16_t cmd, uint16_t flags) {
    Insert(new TButton(TRect(38, y, 50, y + 2), text, cmd, flags));
    y += 3;
  };
  // The first of Open and OK takes the default flag and DefaultCommand follows it, so a double
  // click in the list sends the same command as that button.
  uint16_t defFlag = bfDefault;
  if (DialogOptions & fdOpenButton) {
    button("~O~pen", cmFileOpen, defFlag);
    DefaultCommand = cmFileOpen;
    defFlag = bfNormal;
  }
  if (DialogOptions & fdOKButton) {
    button("O~K~", cmOK, defFlag);
    if (defFlag == bfDefault) DefaultCommand = cmOK;
    defFlag = bfNormal;
  }
  if (DialogOptions & fdReplaceButton) button("~R~eplace", cmFileReplace, bfNormal);
  if (DialogOptions & fdClearButton) button("~C~lear", cmFileClear, bfNormal);
  button("Cancel", cmCancel, bfNormal);
  if (DialogOptions & fdHelpButton) button("Help", cmHelp, bfNormal);

  InfoPane = new TFileInfoPane(TRect(1, 17, DialogWidth - 1, 19));
  Insert(InfoPane);

  if (!(options & fdNoLoadDir)) {
    ChangeTo(Directory, WildCard);
    // Set after ChangeTo, which clears it.
    JustBuilt = true;
  }
  ShowName(WildCard);
  FileName->Select();
}

void TFileDialog::ShowName(std::string_view name) { FileName->SetText(InInput.Set(name)); }

std::string TFileDialog::TypedName() const { return InInput.FromTyped(Trimmed(FileName->Data)); }

bool TFileDialog::ChangeTo(const std::string& dir, std::string_view wildCard) {
  std::string expanded = WithSlash(FExpand(dir));
  // Only the first call after construction can be skipped: a dialog built for "*.c" and given
  // "*.c" by SetData reads the directory once. ListRead then repeats the result of that read.
  bool same = JustBuilt && expanded == Directory && wildCard == WildCard;
  JustBuilt = false;
  if (same) return ListRead;
  Directory = expanded;
  WildCard = wildCard;
  bool ok = FileList->ReadDirectory(Directory, WildCard);
  ListRead = ok;
  InfoPane->Path = Directory + WildCard;
  InfoPane->Error = ok ? std::string() : "Cannot read directory: " + FileList->Error;
  InfoPane->DrawView();
  return ok;
}

std::string TFileDialog::GetFileName() const {
  std::string name = TypedName();
  return FExpand(name.empty() ? WildCard : name, Directory);
}

bool TFileDialog::TakeDirectoryOrWildCard(const std::string& name) {
  std::string path = FExpand(name, Directory);
  if (IsWild(name)) {
    std::string dir, wild;
    SplitPath(path, dir, wild);
    if (IsWild(dir) || !IsDirectory(dir)) {
      MessageBox("Invalid drive or directory.", mfError | mfOKButton);
      FileName->SelectAll(true);
      return true;
    }
    ChangeTo(dir, wild);
  } else if (IsDirectory(path)) {
    ChangeTo(path, WildCard);
  } else {
    return false;
  }
  // A focused list has already put its first entry into the input line.
  if (FileName->State & sfSelected) ShowName(WildCard);
  FileName->DrawView();
  return true;
}

// Accepts only a plain name: a wildcard or directory moves the list and returns false, so the
// dialog goes on. The history broadcast comes last, so a name refused here does not trigger it.
bool TFileDialog::Valid(uint16_t command) {
  if (command != cmOK && command != cmFileOpen && command != cmFileReplace)
    return TDialog::Valid(command);
  if (!TDialog::Valid(command)) return false;
  std::string name = TypedName();
  if (name.empty()) name = WildCard;
  if (TakeDirectoryOrWildCard(name)) return false;
  std::string path = GetFileName();
  if (path.size() > TFileNameRec::Capacity) {
    MessageBox("File name too long.", mfError | mfOKButton);
    FileName->SelectAll(true);
    return false;
  }
  Message(this, evBroadcast, cmRecordHistory, nullptr);
  return true;
}

void TFileDialog::HandleEvent(TEvent& event) {
  JustBuilt = false;  // from now on a wildcard typed again reads the directory again
  TDialog::HandleEvent(event);
  if (event.What == evCommand) {
    switch (event.Message.Command) {
      case cmFileOpen:
      case cmFileReplace:
      case cmFileClear:
        if (State & sfModal) {
          EndModal(event.Message.Command);
          ClearEvent(event);
        }
        break;
    }
  } else if (event.What == evBroadcast) {
    switch (event.Message.Command) {
      case cmFileFocused:
        // The input line follows the list unless the user is typing into it.
        if (!(FileName->State & sfSelected)) {
          if (auto* r = static_cast<const TSearchRec*>(event.Message.InfoPtr))
            ShowName(r->IsDir ? r->Name + "/" + WildCard : r->Name);
          else
            ShowName(WildCard);
          FileName->DrawView();
        }
        break;
      case cmFileDoubleClicked:
        // Posted as an event rather than acted on here, so that a double click follows the default
        // button's command.
        if (event.Message.InfoPtr) PutEvent(TEvent::Command(DefaultCommand));
        ClearEvent(event);
        break;
    }
  }
}

void TFileDialog::GetData(void* rec) {
  TFileNameRec r(GetFileName());
  // Copies the whole 256-byte record however short the name is, so rec needs that much room.
  std::memcpy(rec, &r, sizeof r);
}

void TFileDialog::SetData(const void* rec) {
  TFileNameRec r;
  std::memcpy(&r, rec, sizeof r);
  std::string name = Trimmed(r.View());
  // An empty record keeps the directory and wildcard already shown.
  if (name.empty()) {
    JustBuilt = false;
    return;
  }
  if (!TakeDirectoryOrWildCard(name)) {
    // A file name: show its directory, keep the name in the input line.
    std::string path = FExpand(name, Directory), dir, base;
    SplitPath(path, dir, base);
    // Directory ends in a slash, so both sides need one to compare: "/tmp/a.c" causes no reading
    // when "/tmp/" is already shown.
    if (IsDirectory(dir) && WithSlash(dir) != Directory) ChangeTo(dir, WildCard);
    ShowName(base);
  }
  JustBuilt = false;
  FileName->Select();
}
