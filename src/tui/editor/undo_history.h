// TUndoHistory: the edits of one editor, newest last, for Undo and Redo. Each record says
// what one edit did: at Pos it put InsLen characters where the deleted text was. An edit
// next to the newest record while it is open widens that record, so a run of typing is one
// step. A record Joined to the one before it is undone and redone with it (replace all).
//
// The history is bounded: at most MaxSteps steps and MaxBytes bytes of kept text, undo and
// redo together; the oldest steps go first. The newest step is kept whatever its size, so
// the last edit can always be undone.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "core/gap_buffer.h"

struct TUndoRecord {
  TBufPos Pos = 0;
  TBufPos InsLen = 0;
  // The deleted text is Head reversed followed by Deleted: the head grows at its end as
  // backspacing takes characters in front of the record, so no key copies the record.
  std::string Head;
  std::string Deleted;
  bool Joined = false;

  std::string DeletedText() const { return std::string(Head.rbegin(), Head.rend()) + Deleted; }
  size_t Bytes() const { return Head.size() + Deleted.size(); }
};

class TUndoHistory {
 public:
  static constexpr size_t MaxSteps = 1000;
  static constexpr size_t MaxBytes = size_t{16} << 20;

  bool CanUndo() const { return !Undos.empty(); }
  bool CanRedo() const { return !Redos.empty(); }
  // The newest record, null when there is none.
  TUndoRecord* Newest() { return Undos.empty() ? nullptr : &Undos.back(); }

  // A new edit: the redo records go, then the oldest steps while the bound is passed.
  void Push(TUndoRecord Record);
  // The newest record grew (widened by an edit): the bound is kept again.
  void Grew();
  // Takes the newest undo record / the next redo record off its list.
  TUndoRecord TakeUndo();
  TUndoRecord TakeRedo();
  // Whether the next record to undo / redo belongs to the step being undone / redone.
  bool UndoContinues(const TUndoRecord& Taken) const { return Taken.Joined && !Undos.empty(); }
  bool RedoContinues() const { return !Redos.empty() && Redos.back().Joined; }
  // An undone record (turned into its inverse), ready to be redone; a redone one, ready to
  // be undone again. Neither clears the other list.
  void PutRedo(TUndoRecord Record);
  void PutUndo(TUndoRecord Record);
  void Clear();

  size_t Steps() const { return StepCount; }
  size_t Bytes() const { return ByteCount; }

 private:
  std::deque<TUndoRecord> Undos;
  std::vector<TUndoRecord> Redos;
  size_t StepCount = 0;  // records of Undos not joined to the one before
  size_t ByteCount = 0;  // text held by both lists
  size_t NewestBytes = 0;
  void Trim();
};
