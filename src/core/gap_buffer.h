// The editor's text model: a gap buffer. Buffer holds BufLen characters of text and a
// gap of GapLen bytes at the logical position GapPos(); text before the gap lies at the
// start of Buffer, the rest behind it. CurPtr is the cursor. Edits happen at the cursor
// and bring the gap there; moving the cursor leaves the gap where it is, so a jump costs
// nothing however big the text. Code that hands out pointers into Buffer split at the
// cursor calls GapToCursor first. Positions are 32-bit: the text may be as large as
// memory allows, up to MaxBufSize bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using TBufPos = uint32_t;

class TGapBuffer {
 public:
  static constexpr TBufPos InitialBufSize = 4096;
  static constexpr TBufPos BufStep = 4096;  // sizes are rounded up to this
  // The largest text held: 1 GB (a variable so that tests can reach it cheaply).
  static inline TBufPos MaxBufSize = TBufPos{1} << 30;

  TGapBuffer();
  virtual ~TGapBuffer() = default;
  TGapBuffer(const TGapBuffer&) = delete;
  TGapBuffer& operator=(const TGapBuffer&) = delete;

  char* Buffer = nullptr;
  TBufPos BufSize = 0;
  TBufPos BufLen = 0;
  TBufPos GapLen = 0;
  TBufPos CurPtr = 0;
  TBufPos SelStart = 0;
  TBufPos SelEnd = 0;

  // The character at logical position p, the gap skipped.
  char BufChar(TBufPos p) const { return Buffer[p < GapAt ? p : p + GapLen]; }
  // Index into Buffer of logical position p.
  TBufPos BufPtr(TBufPos p) const { return p < GapAt ? p : p + GapLen; }
  // Logical position of the gap: the text before it lies at Buffer[0, GapPos()).
  TBufPos GapPos() const { return GapAt; }

  // Makes room for at least size bytes. Growth is geometric (at least half the present
  // size again), so a run of inserts costs amortised constant time per byte. False when
  // more than MaxBufSize is asked for or memory runs out; the text stays.
  bool SetBufSize(uint64_t size);
  // Replaces the whole text; cursor and selection go to 0. False when it does not fit.
  bool SetText(std::string_view text);
  // Empties the buffer and makes room for a text of len bytes behind the gap, which the
  // caller fills through the returned pointer (null, text unchanged, when it does not
  // fit). Cursor and selection are at 0; BufLen is len.
  char* PrepareText(uint64_t len);
  // Moves the gap and the cursor to logical position p (clamped to BufLen).
  void MoveGap(TBufPos p);
  // Moves the gap to the cursor (nothing to do when it is there already).
  void GapToCursor() { MoveGap(CurPtr); }
  // Moves the gap at most `most` bytes toward logical position p; the cursor stays. Work
  // for a pause after a jump, so the next edit there finds the gap in place. True when the
  // gap is at p.
  bool MoveGapToward(TBufPos p, TBufPos most);
  // Inserts at CurPtr (the gap moves there); the cursor ends behind the text. False (nothing changed) when the
  // result would exceed MaxBufSize or memory runs out.
  bool InsertAtCursor(std::string_view text);
  // Deletes the logical range [from, to); the cursor and the gap end at from. Selection positions
  // behind the range move with the text.
  void DeleteRange(TBufPos from, TBufPos to);
  // A copy of the logical range [from, to) (clipboard, undo, tests).
  std::string Text(TBufPos from, TBufPos to) const;
  std::string Text() const { return Text(0, BufLen); }

  // The logical range [from, to) as at most two contiguous pieces of Buffer.
  struct TSpans {
    std::string_view First, Second;
  };
  TSpans Spans(TBufPos from, TBufPos to) const;
  // Number of c in [from, to).
  TBufPos Count(TBufPos from, TBufPos to, char c) const;
  // Position of the first c at or after p (BufLen when there is none).
  TBufPos FindForward(TBufPos p, char c) const;
  // One past the position of the last c before p (0 when there is none).
  TBufPos FindBackward(TBufPos p, char c) const;

 private:
  std::unique_ptr<char[]> Storage;
  TBufPos GapAt = 0;
  bool Reallocate(TBufPos size);
};
