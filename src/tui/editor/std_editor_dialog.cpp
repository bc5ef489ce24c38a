/*
 * Turns an editor's numbered question into a modal box and returns the command that answers it.
 * StdEditorDialog casts info to the type the number calls for, unchecked, so the caller must pass
 * the matching record. Questions that need their own button captions go through ChoiceBox, the
 * simpler ones through MessageBox, and find, replace and save-as run as dialogs through Exec. File
 * names and system error texts are converted to code page 437 before they enter a message.
 */
#include "tui/editor/std_editor_dialog.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "base/text_encoding.h"
#include "tui/controls/button.h"
#include "tui/controls/check_boxes.h"
#include "tui/controls/input_line.h"
#include "tui/controls/label.h"
#include "tui/controls/message_box.h"
#include "tui/controls/static_text.h"
#include "tui/draw_buffer.h"
#include "tui/dialogs/file_dialog.h"
#include "tui/dialogs/history.h"
#include "tui/editor/editor_dialog.h"
#include "tui/program.h"

namespace {
// A file name as the screen shows it.
std::string NameOf(void* info) {
  // Null info gives an empty name, so the question is still asked, only without a file in it.
  return info ? SystemNameToCp437(*static_cast<const std::string*>(info)) : std::string();
}

uint16_t LackingCharsBox(const TEditorLackingChars* info) {
  if (!info) return cmCancel;
  const TLackingChars& l = info->Lacking;
  // 0xFFFD is the replacement character: it stands for input that did not decode, so it is
  // described in words instead of by a code point name.
  std::string first = l.First == 0xFFFD ? std::string("a byte that is not UTF-8") : CodePointName(l.First);
  std::string stand(1, info->StandIn);
  std::string name = SystemNameToCp437(std::filesystem::path(info->FileName).filename().string());
  // A hex escape runs on through every hex digit after it. \x0D ends here because "Open" starts
  // with O; a word starting with A to F would be drawn into the escape.
  std::string msg = name + " holds " + std::to_string(l.Count) +
                    (l.Count == 1 ? " character" : " characters") + " that code page 437 lacks; the first is " +
                    first + " at line " + std::to_string(l.Line) + ", column " + std::to_string(l.Column) +
                    ".\x0DOpen it with each shown as '" + stand + "'? A save writes them back as they were; one that "
                    "is edited is asked about first.";
  return MessageBox(msg, mfWarning | mfOKCancel);
}

// Declared ahead because ChoiceBox runs its dialog through it.
uint16_t Exec(TDialog* d, void* data);

// One button of a ChoiceBox: the caption, with ~ around its hot letter, and the command the box
// answers when it is pressed.
struct TChoice {
  const char* Label;
  uint16_t Command;
};

// A question with buttons of its own; the button at Default is focused (Enter takes it),
// Esc answers cmCancel.
uint16_t ChoiceBox(std::string_view msg, uint16_t kind, std::initializer_list<TChoice> choices, size_t Default) {
  int width = 0;
  // The longest caption sets the width of all buttons: "Save as..." has 10 characters, so
  // Overwrite, Save as... and Cancel are each 14 wide.
  for (const TChoice& c : choices) width = std::max(width, CStrLen(c.Label) + 4);
  int n = static_cast<int>(choices.size());
  // Two columns separate neighbours and none follow the last: three buttons of 14 take 3 * 16 - 2
  // = 46 columns.
  int buttons = n * (width + 2) - 2;
  TPoint room = Desktop ? Desktop->Size : TPoint{80, 23};
  // Sized as a message box with as many buttons, then wide enough for these.
  TPoint size = MessageBoxSize(msg, mfYesNoCancel, room);
  // At least three columns stay free on each side of the buttons, 52 in all for a row of 46. The
  // desktop caps the width, but the buttons win when it is too narrow for them.
  size.X = std::min(std::max(size.X, buttons + 6), std::max(room.X, buttons + 6));
  // Measured again with the chosen width as the room, so that the height suits the text at that
  // width. The result may come back narrower, hence the minimum once more below.
  size = MessageBoxSize(msg, mfYesNoCancel, {size.X, room.Y});
  size.X = std::max(size.X, buttons + 6);
  TRect r(0, 0, size.X, size.Y);
  r.Move(std::max(0, (room.X - size.X) / 2), std::max(0, (room.Y - size.Y) / 2));
  TDialog* d = MakeMessageBox(r, msg, kind);  // the text and the title, no buttons
  int x = (d->Size.X - buttons) / 2;
  size_t i = 0;
  TButton* focus = nullptr;
  for (const TChoice& c : choices) {
    auto* b = new TButton(TRect(x, d->Size.Y - 3, x + width, d->Size.Y - 1), c.Label, c.Command,
                          i == Default ? bfDefault : bfNormal);
    d->Insert(b);
    if (i++ == Default) focus = b;
    x += width + 2;
  }
  // focus is null when Default lies past the end of the list; the selection is then left as the
  // insertions made it.
  if (focus) focus->Select();
  return Exec(d, nullptr);
}

// A labelled input line with its history button.
TInputLine* AddInput(TDialog* d, int y, int width, std::string_view label, int labelWidth,
                     unsigned maxLen, int historyId) {
  // The label takes the row above the line and the history button the three columns to its right:
  // width 29 puts the line in columns 3 to 31 and the button in 32 to 34.
  auto* line = new TInputLine(TRect(3, y, 3 + width, y + 1), static_cast<int>(maxLen));
  d->Insert(line);
  d->Insert(new TLabel(TRect(2, y - 1, 2 + labelWidth, y), label, line));
  d->Insert(new THistory(TRect(3 + width, y, 6 + width, y + 1), line, historyId));
  return line;
}

// "<what><name>." and, on a second line, the system's reason.
uint16_t FileErrorBox(const char* what, void* info) {
  const auto* e = static_cast<const TEditorFileError*>(info);
  std::string msg = std::string(what) + (e ? SystemNameToCp437(e->FileName) : std::string()) + ".";
  // strerror answers in the locale's encoding, so it has a conversion of its own. A zero Error
  // means no reason is known and adds no second line.
  if (e && e->Error) msg += std::string("\x0D") + LocaleToCp437(std::strerror(e->Error));
  return MessageBox(msg, mfError | mfOKButton);
}

// Callers give d up here. Without an application there is nothing to run it, so it is deleted and
// the question counts as cancelled.
uint16_t Exec(TDialog* d, void* data) {
  if (!Application) {
    delete d;
    return cmCancel;
  }
  return Application->ExecuteDialog(d, data);
}

uint16_t ReplacePrompt(const TPoint* found) {
  const char* msg = "Replace this occurence?";
  uint16_t options = mfYesNoCancel | mfInformation;
  TPoint room = Desktop ? Desktop->Size : TPoint{80, 23};
  TPoint size = MessageBoxSize(msg, options, room);
  // The found position comes in screen coordinates. -1 stands for no known row, which puts a box
  // with room to spare low on the desktop.
  int row = found && Desktop ? Desktop->MakeLocal(*found).Y : -1;
  return MessageBoxRect(ReplacePromptRect(size, room, row), msg, options);
}
}  // namespace

TRect ReplacePromptRect(TPoint boxSize, TPoint desktopSize, int foundRow) {
  int x = std::max(0, (desktopSize.X - boxSize.X) / 2);
  int below = desktopSize.Y - boxSize.Y - 1;  // low on the desktop
  int above = 1;                               // high on the desktop
  // Starts in the half away from the text. With 23 rows and a box of 7, below is 15 and above is
  // 1: text in row 5 gives 15, text in row 18 gives 1.
  int y = foundRow < desktopSize.Y / 2 ? below : above;
  auto covers = [&](int top) { return foundRow >= top && foundRow < top + boxSize.Y; };
  // A tall box may reach the row from there, so the other place is tried, then the very edge. With
  // 23 rows, a box of 12 and text in row 10, both below = 10 and above = 1 cover it, while the
  // edge position 11 leaves it free.
  if (covers(y)) y = y == below ? above : below;
  if (covers(y)) y = foundRow < desktopSize.Y / 2 ? desktopSize.Y - boxSize.Y : 0;
  // A box taller than the desktop is held at row 0. The inner max keeps the upper limit from
  // falling below the lower one, which clamp does not allow.
  y = std::clamp(y, 0, std::max(0, desktopSize.Y - boxSize.Y));
  return TRect(x, y, x + boxSize.X, y + boxSize.Y);
}

TDialog* CreateFindDialog() {
  auto* d = new TDialog(TRect(0, 0, 38, 12), "Find");
  d->Options |= ofCentered;
  TInputLine* first = AddInput(d, 3, 29, "~T~ext to find", 15, MaxFindStrLen, hlFindText);
  d->Insert(new TCheckBoxes(TRect(3, 5, 35, 7), {"~C~ase sensitive", "~W~hole words only"}));
  d->Insert(new TButton(TRect(14, 9, 24, 11), "O~K~", cmOK, bfDefault));
  d->Insert(new TButton(TRect(26, 9, 36, 11), "Cancel", cmCancel, bfNormal));
  // Selected last, so the dialog opens in the text line whatever the later insertions selected.
  first->Select();
  return d;
}

TDialog* CreateReplaceDialog() {
  auto* d = new TDialog(TRect(0, 0, 40, 16), "Replace");
  d->Options |= ofCentered;
  TInputLine* first = AddInput(d, 3, 31, "~T~ext to find", 15, MaxFindStrLen, hlFindText);
  AddInput(d, 6, 31, "~N~ew text", 11, MaxReplaceStrLen, hlReplaceText);
  d->Insert(new TCheckBoxes(TRect(3, 8, 37, 12), {"~C~ase sensitive", "~W~hole words only",
                                                  "~P~rompt on replace", "~R~eplace all"}));
  d->Insert(new TButton(TRect(17, 13, 27, 15), "O~K~", cmOK, bfDefault));
  d->Insert(new TButton(TRect(28, 13, 38, 15), "Cancel", cmCancel, bfNormal));
  first->Select();
  return d;
}

uint16_t StdEditorDialog(int dialog, void* info) {
  switch (dialog) {
    case edOutOfMemory:
      return MessageBox("Not enough memory for this operation.", mfError | mfOKButton);
    case edReadError:
      return FileErrorBox("Error reading file ", info);
    case edWriteError:
      return FileErrorBox("Error writing file ", info);
    case edCreateError:
      return FileErrorBox("Error creating file ", info);
    // Worded apart from the write error because the text itself was saved; the name shown is that
    // of the backup.
    case edBackupError: {
      const auto* e = static_cast<const TEditorFileError*>(info);
      std::string msg = "The file was saved, but its backup " + (e ? SystemNameToCp437(e->FileName) : std::string()) +
                        " could not be made.";
      if (e && e->Error) msg += std::string("\x0D") + LocaleToCp437(std::strerror(e->Error));
      return MessageBox(msg, mfError | mfOKButton);
    }
    case edFileChanged:
      // Default 2 focuses Cancel, so a hasty Enter does not choose Overwrite.
      return ChoiceBox(NameOf(info) + " has changed on disk since it was read. Overwrite "
                       "that version with this text?", mfWarning,
                       {{"~O~verwrite", cmYes}, {"~S~ave as...", cmNo}, {"Cancel", cmCancel}}, 2);
    case edRecoveryFound: {
      const auto* r = static_cast<const TEditorRecoveryFound*>(info);
      if (!r) return cmCancel;
      char when[64] = "";
      struct tm tm{};
      time_t t = r->Time.tv_sec;
      // If the time cannot be converted, when stays empty and the question is asked without it.
      if (localtime_r(&t, &tm)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
      std::string what = r->FileName.empty() ? std::string("an untitled window")
                                             : SystemNameToCp437(r->FileName);
      // The remark that the copy is newer is left out for an untitled window, which has no file to
      // compare with, and when AtStart is set.
      std::string msg = "A recovery copy of " + what + " (" + std::to_string(r->Size) + " bytes, " + when +
                        ") was left by a run that ended without saving" +
                        (r->FileName.empty() || r->AtStart ? std::string(".") : std::string("; it is newer than the file.")) +
                        "\x0DRecover its text?";
      // Esc and the middle button both answer cmCancel. Deleting has a command of its own, cmNo,
      // so leaving the box by Esc does not pick it.
      return ChoiceBox(msg, mfWarning,
                       {{"~R~ecover", cmYes},
                        {r->AtStart ? "~L~ater" : "~O~pen the file", cmCancel},
                        {"~D~elete copy", cmNo}},
                       0);
    }
    case edStandInsLost: {
      const auto* l = static_cast<const TEditorStandIns*>(info);
      if (!l) return cmCancel;
      std::string name = SystemNameToCp437(std::filesystem::path(l->FileName).filename().string());
      std::string stand(1, l->StandIn);
      std::string msg = std::to_string(l->Count) + (l->Count == 1 ? " character" : " characters") +
                        " of " + name + " that code page 437 lacks " + (l->Count == 1 ? "was" : "were") +
                        " edited or not kept: saving writes '" + stand + "' for " + (l->Count == 1 ? "it" : "them") +
                        ". Save with '" + stand + "'?";
      return ChoiceBox(msg, mfWarning,
                       {{"Save with '?'", cmYes}, {"~S~ave as...", cmNo}, {"Cancel", cmCancel}}, 2);
    }
    case edNotRegularFile:
      // The name is an argument and not part of the format, so a % in it is shown as it stands.
      return MessageBox(mfError | mfOKButton, "%s is not a regular file.", NameOf(info).c_str());
    case edSaveModify:
      return MessageBox(mfInformation | mfYesNoCancel, "%s has been modified. Save?", NameOf(info).c_str());
    case edSaveUntitled:
      return MessageBox("Save untitled file?", mfInformation | mfYesNoCancel);
    case edSearchFailed:
      return MessageBox("Search string not found.", mfError | mfOKButton);
    case edReplacePrompt:
      return ReplacePrompt(static_cast<const TPoint*>(info));
    case edFind:
      return Exec(CreateFindDialog(), info);
    case edReplace:
      return Exec(CreateReplaceDialog(), info);
    case edLackingChars:
      return LackingCharsBox(static_cast<const TEditorLackingChars*>(info));
    case edSaveAs: {
      auto* name = static_cast<std::string*>(info);
      // A name the record cannot hold whole starts the dialog from the wildcard instead.
      bool fits = name && !name->empty() && name->size() <= TFileNameRec::Capacity;
      TFileNameRec rec = fits ? TFileNameRec(*name) : TFileNameRec("*.*");
      uint16_t r = Exec(new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, hlSaveAs), &rec);
      // Written back only when the dialog was not cancelled; otherwise the caller's string keeps
      // its old value.
      if (r != cmCancel && name) *name = rec.Str();
      return r;
    }
    default:
      // An unknown number is answered as a cancel, so it cannot pass for consent.
      return cmCancel;
  }
}
