// StdEditorDialog: the standard answers to the editor's questions, as message boxes and
// the find, replace and save-as dialogs.
#pragma once

#include <cstdint>

#include "tui/dialog.h"
#include "base/geometry.h"

uint16_t StdEditorDialog(int dialog, void* info);

// The find dialog (record TFindDialogRec) and the replace dialog (TReplaceDialogRec).
TDialog* CreateFindDialog();
TDialog* CreateReplaceDialog();

// Where the "Replace this occurence?" box of the given size goes on a desktop of the given
// size so that it leaves the row of the found text (desktop coordinates) free.
TRect ReplacePromptRect(TPoint boxSize, TPoint desktopSize, int foundRow);

// History lists of the find and replace input lines.
constexpr int hlFindText = 10, hlReplaceText = 11, hlSaveAs = 101;
