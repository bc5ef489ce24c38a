/*
 * Defines the dialog hook and search state that editors share.
 */
#include "tui/editor/editor_dialog.h"

#include "base/commands.h"

uint16_t DefEditorDialog(int, void*) { return cmCancel; }

// Starts non-empty, since calling an empty std::function throws.
TEditorDialog EditorDialog = DefEditorDialog;
uint16_t EditorFlags = efBackupFiles | efPromptOnReplace;
std::string FindStr;
std::string ReplaceStr;
