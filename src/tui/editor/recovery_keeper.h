// Keeps a recovery copy (recovery_copy.h) of each modified file editor while the program
// runs. A copy is written when the user pauses (IdleMs without a change) or, at the latest,
// after MaxChanges changes; it goes when the editor is saved or its changes are dropped.
//
// The copy never holds up a key: the text is taken in slices of SliceBytes at idle time,
// a slice only while no input waits, and a thread writes each to a temporary file, which
// is renamed into place (after an fsync) once the last slice is in. An edit behind the
// slices taken lets the copy go on with the text as it is; one in what was taken drops
// the copy begun, and the next pause starts it again.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "tui/editor/recovery_copy.h"

class TFileEditor;

struct TRecoverySettings {
  bool Enabled = false;  // the program turns copies on; tests that want them do too
  int IdleMs = 2000;
  uint64_t MaxChanges = 200;
  size_t SliceBytes = size_t{1} << 20;
};
extern TRecoverySettings RecoverySettings;
// The clock of the pause, replaceable for tests.
extern std::function<std::chrono::steady_clock::time_point()> RecoveryClock;

// Editors announce themselves (TFileEditor's constructor and destructor). An editor that
// goes unmodified takes its copy with it; a modified one leaves it.
void RecoveryAdd(TFileEditor* editor);
void RecoveryRemove(TFileEditor* editor);
// The editor was saved: its copy goes now.
void RecoverySaved(TFileEditor* editor);

// The idle step (the program's idle task while editors are announced, run before each wait
// for input): returns how long the wait may last, in milliseconds (-1: as long as it takes).
int RecoveryIdle();
// Writes every copy that is due (all modified editors' with force) whole, now, and waits
// until the writer has done everything asked of it.
void RecoveryFlush(bool force);
// Waits until the writer has done everything asked of it so far; unlike RecoveryFlush the
// copy being taken goes on, a slice at each idle step (tests take the slices by hand).
// False when the writer had nothing to do.
bool RecoveryWaitForWriter();
// The name of the editor's copy, empty when it has none on disk.
std::string RecoveryCopyName(const TFileEditor* editor);

// Puts a copy's text into the editor (modified, in the copy's encoding), which takes the
// copy over: its own copy replaces it. False (reported) when the copy cannot be read.
bool RecoverInto(TFileEditor& editor, const TRecoveryCopy& copy);
// The question when a file is opened: asks about each copy left of it, newest first.
// True when the editor took one.
bool OfferRecoveryOnOpen(TFileEditor& editor, const struct timespec* fileTime);
// At start: asks about each copy left by a run that ended (untitled windows', and those of
// files that no editor has open and that are newer than their file). A copy to recover is
// put into the window open(fileName) gives (fileName empty for an untitled window).
void OfferRecoveryAtStart(const std::function<TFileEditor*(const std::string& fileName)>& open);
