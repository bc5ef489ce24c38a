/*
 * Moves edit records between an undo and a redo list while keeping count of steps and bytes. Each
 * Put adds a record's size and each Take subtracts it, so a stored record may change size only if
 * Grew follows. Trim runs after every addition.
 */
#include "tui/editor/undo_history.h"

#include <utility>

void TUndoHistory::Push(TUndoRecord Record) {
  for (const TUndoRecord& r : Redos) ByteCount -= r.Bytes();
  Redos.clear();
  // With no record before it, a joined one would belong to no counted step.
  if (Record.Joined && Undos.empty()) Record.Joined = false;
  PutUndo(std::move(Record));
}

void TUndoHistory::Grew() {
  if (Undos.empty()) return;
  size_t now = Undos.back().Bytes();
  ByteCount = ByteCount - NewestBytes + now;
  NewestBytes = now;
  Trim();
}

void TUndoHistory::Trim() {
  // Whole steps from the oldest end, never the newest step.
  while (StepCount > 1 && (StepCount > MaxSteps || ByteCount > MaxBytes)) {
    // Records joined to the dropped one go too, as they cannot be undone without it.
    do {
      ByteCount -= Undos.front().Bytes();
      Undos.pop_front();
    } while (!Undos.empty() && Undos.front().Joined);
    --StepCount;
  }
  while (!Redos.empty() && ByteCount > MaxBytes) {  // the furthest redo first
    ByteCount -= Redos.front().Bytes();
    Redos.erase(Redos.begin());
  }
}

TUndoRecord TUndoHistory::TakeUndo() {
  // The list must not be empty: ask CanUndo first.
  TUndoRecord r = std::move(Undos.back());
  Undos.pop_back();
  ByteCount -= r.Bytes();
  if (!r.Joined) --StepCount;
  NewestBytes = Undos.empty() ? 0 : Undos.back().Bytes();
  return r;
}

TUndoRecord TUndoHistory::TakeRedo() {
  TUndoRecord r = std::move(Redos.back());
  Redos.pop_back();
  ByteCount -= r.Bytes();
  return r;
}

void TUndoHistory::PutRedo(TUndoRecord Record) {
  ByteCount += Record.Bytes();
  Redos.push_back(std::move(Record));
  Trim();
}

void TUndoHistory::PutUndo(TUndoRecord Record) {
  if (!Record.Joined) ++StepCount;
  NewestBytes = Record.Bytes();
  ByteCount += NewestBytes;
  Undos.push_back(std::move(Record));
  Trim();
}

void TUndoHistory::Clear() {
  Undos.clear();
  Redos.clear();
  StepCount = ByteCount = NewestBytes = 0;
}
