// How editors ask the user: every question and error goes through EditorDialog, so
// the program decides how they look (StdEditorDialog) and tests can answer them.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "base/pstring.h"
#include "base/text_encoding.h"

// A file that could not be read, created or written, and why (an errno value; 0 when
// the system gave no reason).
struct TEditorFileError {
  std::string FileName;
  int Error = 0;
};

// Dialog codes and what their info argument points to.
enum : int {
  edOutOfMemory = 0,    // null
  edReadError = 1,      // const TEditorFileError*
  edWriteError = 2,     // const TEditorFileError*
  edCreateError = 3,    // const TEditorFileError*
  edSaveModify = 4,     // const std::string* file name; cmYes / cmNo / cmCancel
  edSaveUntitled = 5,   // null; cmYes / cmNo / cmCancel
  edSaveAs = 6,         // std::string* file name, in and out; cmCancel to give up
  edFind = 7,           // TFindDialogRec*, in and out
  edSearchFailed = 8,   // null
  edReplace = 9,        // TReplaceDialogRec*, in and out
  edReplacePrompt = 10,  // const TPoint* the found text's position on the screen; cmYes / cmNo / cmCancel
  edLackingChars = 11,   // const TEditorLackingChars*; cmOK opens the file with stand-ins
  edBackupError = 12,    // const TEditorFileError* naming the backup; the file itself was saved
  edNotRegularFile = 13,  // const std::string* file name: a FIFO, a device or a directory
  edFileChanged = 14,     // const std::string* file name, changed on disk since it was read:
                          // cmYes overwrite, cmNo save as, cmCancel
  edRecoveryFound = 15,   // const TEditorRecoveryFound*: cmYes recover, cmNo delete the copy,
                          // cmCancel keep it (and open the file as it is)
  edStandInsLost = 16     // const TEditorStandIns*: cmYes save with the stand-ins, cmNo save
                          // as, cmCancel
};

// Stand-ins whose characters an edit took (or a recovery copy did not keep): a save would
// write the stand-in character for them.
struct TEditorStandIns {
  std::string FileName;
  uint64_t Count = 0;
  char StandIn = '?';
};

// A recovery copy left by a run that ended without saving.
struct TEditorRecoveryFound {
  std::string FileName;  // empty: an untitled window's
  struct timespec Time {};
  uint64_t Size = 0;
  bool AtStart = false;  // offered at start, not on opening its file
};

// A UTF-8 file holds characters code page 437 lacks: they would show as StandIn.
struct TEditorLackingChars {
  std::string FileName;
  TLackingChars Lacking;
  char StandIn = '?';
};

// Editor flags (EditorFlags) and search options.
constexpr uint16_t efCaseSensitive = 0x0001, efWholeWordsOnly = 0x0002,
                   efPromptOnReplace = 0x0004, efReplaceAll = 0x0008, efDoReplace = 0x0010,
                   efBackupFiles = 0x0100;

constexpr unsigned MaxFindStrLen = 80, MaxReplaceStrLen = 80;

// The data records of the find and replace dialogs (input lines, then the check boxes).
#pragma pack(push, 1)
struct TFindDialogRec {
  PString<MaxFindStrLen> Find;
  uint16_t Options = 0;
};
struct TReplaceDialogRec {
  PString<MaxFindStrLen> Find;
  PString<MaxReplaceStrLen> Replace;
  uint16_t Options = 0;
};
#pragma pack(pop)
static_assert(sizeof(TFindDialogRec) == MaxFindStrLen + 1 + 2);
static_assert(sizeof(TReplaceDialogRec) == MaxFindStrLen + 1 + MaxReplaceStrLen + 1 + 2);

using TEditorDialog = std::function<uint16_t(int Dialog, void* Info)>;

// Answers cmCancel to everything (the state before the program installs its own).
uint16_t DefEditorDialog(int Dialog, void* Info);

extern TEditorDialog EditorDialog;
// Backups on and prompt on replace unless changed.
extern uint16_t EditorFlags;
// The last search, shared by all editors.
extern std::string FindStr;
extern std::string ReplaceStr;
