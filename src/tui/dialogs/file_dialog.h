// TFileDialog: picks a file name. An input line (with its history drop-down), the list
// of the matching files and the subdirectories, an info pane for the focused entry and
// the buttons the options ask for. Typing a wildcard refilters, a directory enters it;
// any other name ends the dialog. Its data record is TFileNameRec: the starting text
// ("*.Kor") in, the chosen file's full path out, both as the system names them; the input
// line shows and takes names in code page 437 (base/text_encoding.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/pstring.h"
#include "base/text_encoding.h"
#include "tui/dialog.h"

class TInputLine;
class TFileList;
class TFileInfoPane;
class TScrollBar;

// Options
constexpr uint16_t fdOKButton = 0x0001, fdOpenButton = 0x0002, fdReplaceButton = 0x0004,
                   fdClearButton = 0x0008, fdHelpButton = 0x0010, fdNoLoadDir = 0x0100;

// The dialog's data: a file name, length-prefixed. Full paths here are longer than the
// classic 79 characters, so the record takes 255.
using TFileNameRec = PString<255>;
static_assert(sizeof(TFileNameRec) == 256);

class TFileDialog : public TDialog {
 public:
  TFileDialog(std::string_view wildCard, std::string_view title, std::string_view inputName,
              uint16_t options, int histId);

  TInputLine* FileName;
  TFileList* FileList;
  TFileInfoPane* InfoPane;
  std::string Directory;  // the directory shown, with a trailing '/' (the system's bytes)
  std::string WildCard;   // the system's bytes
  uint16_t DialogOptions;

  // The full path of the chosen name (the input line's text expanded against Directory).
  std::string GetFileName() const;
  // Shows dir (made absolute) with wildCard; false when it could not be read (the list
  // then shows the error).
  bool ChangeTo(const std::string& dir, std::string_view wildCard);

  void HandleEvent(TEvent& event) override;
  bool Valid(uint16_t command) override;
  size_t DataSize() override { return sizeof(TFileNameRec); }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

 private:
  uint16_t DefaultCommand = cmOK;
  // The list was read by the constructor and nothing has happened since: SetData with
  // the same directory and wildcard need not read it again.
  bool JustBuilt = false;
  bool ListRead = false;  // the last read succeeded
  TShownName InInput;  // the name last put into the input line
  // Acts on a wildcard or directory name; true when it did (the dialog stays open).
  bool TakeDirectoryOrWildCard(const std::string& name);
  // Puts a name (the system's bytes) into the input line.
  void ShowName(std::string_view name);
  // The input line's name, trimmed, as the system names it.
  std::string TypedName() const;
};
