// TFileEditor: an editor bound to a file. It loads on construction, saves with a
// ".BAK" backup and asks before modified text is dropped.
//
// Saving writes the text to a temporary file in the file's directory first; only when
// that file is complete is it renamed into place, the old file having been given a second
// name that then replaces the old backup (file_backup.h). A failed save therefore leaves
// the old file untouched under its own name, the old backup as it was and the editor
// modified; a backup that could not be made is reported after the save.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/text_encoding.h"
#include "tui/editor/editor.h"
#include "tui/editor/stand_ins.h"

// Where untitled editors put their emergency files (the program sets its start directory;
// empty means the current directory).
extern std::string EmergencyDir;

class TFileEditor : public TEditor {
 public:
  TFileEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
              TIndicator* indicator, std::string_view fileName);

  std::string FileName;  // full path (the system's bytes), empty when untitled
  // The encoding the file was read in and is saved in (a new file: the locale's), and
  // whether it began with a UTF-8 byte order mark, which a save writes again.
  TTextEncoding Encoding = NewFileEncoding();
  bool Bom = false;
  // Set (from the command line) to read files in this encoding instead of guessing.
  static inline std::optional<TTextEncoding> ForcedEncoding;
  static TTextEncoding NewFileEncoding() { return ForcedEncoding ? *ForcedEncoding : LocaleEncoding(); }
  // Stand-in for each character of a UTF-8 file that code page 437 lacks; their original
  // bytes are kept and saved back (stand_ins.h).
  static constexpr char StandIn = '?';
  TStandIns StandIns;
  bool HasStandIns() const { return StandIns.Kept() > 0 || StandIns.Lost > 0; }

  ~TFileEditor() override;
  void HandleEvent(TEvent& event) override;
  void UpdateCommands() override;
  bool Valid(uint16_t command) override;

  // Reads FileName into the buffer; false (reported) on failure. A recovery copy newer than
  // the file is offered (recovery_keeper.h).
  bool LoadFile();
  // A recovered text: modified, in the given encoding, with standIns stand-ins whose
  // bytes are gone. False ("Not enough memory" told) when it does not fit.
  bool SetRecoveredText(std::string_view text, TTextEncoding encoding, bool bom, uint64_t standIns);
  // Save: untitled editors ask for a name first.
  bool Save();
  bool SaveAs();
  bool SaveFile();
  // Writes the text of a modified editor to "<name>.save" (untitled: "untitled.save" in
  // EmergencyDir) with plain writes, no dialogs and no allocation, so that a fatal-signal
  // handler may call it. The file is made new, never through a link and never over an
  // earlier one: a name that is taken gives way to "<name>.save.1", ".save.2", ... Where
  // that directory takes no file, the fallback directories (emergency_dirs.h) are tried in
  // turn; a name is cut to the length the system takes. The name written is noted for the
  // report on stderr (NoteEmergencySave). Returns it (valid until the next call), or null.
  const char* EmergencySave();

  // "dir/name.ext" -> "dir/name.BAK" (".BAK" appended when there is no extension).
  static std::string BackupName(const std::string& fileName);
  // A full, normalised path for a name typed by the user.
  static std::string ExpandName(std::string_view fileName);

 protected:
  void TextReplacing(TBufPos from, TBufPos to) override { StandIns.Edit(from, to, BufLen); }
  // A new text: the stand-ins of the file just read, or none.
  void TextReset() override {
    StandIns = std::move(ReadStandIns);
    ReadStandIns.Clear();
  }

 private:
  TStandIns ReadStandIns;  // found while the file is read, until its text is in
  // Set while a save goes on under another name after the stand-in question.
  bool StandInsAnswered = false;
  // The file as it was read or last saved (the path resolved, links followed): a save asks
  // before it replaces a file that changed since.
  struct TDiskStamp {
    std::string Path;
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    struct timespec Mtime {};
  };
  std::optional<TDiskStamp> Stamp;
  void StampFrom(const std::string& path, const struct stat& st);
  bool ChangedOnDisk(const std::string& path, const struct stat& st) const;
  char EmergencyName[4096] = {};
  // Saves into "<dir>/<leaf>.save[.n]" (dir: dirLen bytes); false when dir takes none.
  bool EmergencySaveIn(const char* dir, size_t dirLen, const char* leaf);
  // Asks dialog (edReadError, edWriteError, edCreateError) about FileName with errno err.
  void ReportFileError(int dialog, int err);
  // Reads the file open on fd, of the given size, straight into the buffer.
  enum class TReadResult { Loaded, NoMemory, Changed };
  TReadResult ReadInto(int fd, uint64_t size);
  // Decides the encoding of the len bytes at text, just read from the file, and turns them
  // into CP437 in place (asking first when characters would be replaced). The new length,
  // or nullopt when the user chose not to open the file.
  std::optional<size_t> DecodeFileText(char* text, size_t len);
};
