// TFileEditor: an editor bound to a file. It loads on construction, saves with a
// ".BAK" backup and asks before modified text is dropped.
//
// Saving writes the text to a temporary file in the file's directory first; only when
// that file is complete does the old file become the backup (or is replaced), and the
// new one is renamed into place. A failed save therefore leaves the old file untouched
// under its own name and the editor modified.
#pragma once

#include <string>
#include <string_view>

#include "tui/editor/editor.h"

// Where untitled editors put their emergency files (the program sets its start directory;
// empty means the current directory).
extern std::string EmergencyDir;

class TFileEditor : public TEditor {
 public:
  TFileEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
              TIndicator* indicator, std::string_view fileName);

  std::string FileName;  // full path, empty when untitled

  void HandleEvent(TEvent& event) override;
  void UpdateCommands() override;
  bool Valid(uint16_t command) override;

  // Reads FileName into the buffer; false (reported) on failure.
  bool LoadFile();
  // Save: untitled editors ask for a name first.
  bool Save();
  bool SaveAs();
  bool SaveFile();
  // Writes the text of a modified editor to "<name>.save" (untitled: a file in
  // EmergencyDir) with plain writes, no dialogs. Returns the file written, or "".
  std::string EmergencySave();

  // "dir/name.ext" -> "dir/name.BAK" (".BAK" appended when there is no extension).
  static std::string BackupName(const std::string& fileName);
  // A full, normalised path for a name typed by the user.
  static std::string ExpandName(std::string_view fileName);
};
