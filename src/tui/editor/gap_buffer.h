// The editor's text model: a gap buffer. Buffer holds BufLen characters of text and a
// gap of GapLen bytes at the logical position CurPtr; text before CurPtr lies at the
// start of Buffer, the rest behind the gap. Positions are 16-bit, as is the file
// interface: at most MaxBufSize bytes of text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TGapBuffer {
 public:
  static constexpr uint32_t InitialBufSize = 4096;
  static constexpr uint32_t BufStep = 4096;
  static constexpr uint32_t MaxBufSize = 65520;

  TGapBuffer();
  virtual ~TGapBuffer() = default;
  TGapBuffer(const TGapBuffer&) = delete;
  TGapBuffer& operator=(const TGapBuffer&) = delete;

  char* Buffer = nullptr;
  uint16_t BufSize = 0;
  uint16_t BufLen = 0;
  uint16_t GapLen = 0;
  uint16_t CurPtr = 0;
  uint16_t SelStart = 0;
  uint16_t SelEnd = 0;

  // The character at logical position p, the gap skipped.
  char BufChar(uint16_t p) const { return Buffer[p < CurPtr ? p : p + GapLen]; }
  // Index into Buffer of logical position p.
  uint16_t BufPtr(uint16_t p) const { return p < CurPtr ? p : static_cast<uint16_t>(p + GapLen); }

  // Makes room for at least size bytes (rounded up to the step, at most MaxBufSize).
  // False when more than MaxBufSize is asked for or memory runs out; the text stays.
  bool SetBufSize(uint32_t size);
  // Replaces the whole text; cursor and selection go to 0. False when it does not fit.
  bool SetText(std::string_view text);
  // Moves the gap to logical position p (clamped to BufLen).
  void MoveGap(uint16_t p);
  // Inserts at CurPtr; the cursor ends behind the text. False (nothing changed) when the
  // result would exceed MaxBufSize.
  bool InsertAtCursor(std::string_view text);
  // Deletes the logical range [from, to); the cursor ends at from. Selection positions
  // behind the range move with the text.
  void DeleteRange(uint16_t from, uint16_t to);
  // A copy of the logical range [from, to) (for tests, clipboard and saving).
  std::string Text(uint16_t from, uint16_t to) const;
  std::string Text() const { return Text(0, BufLen); }

 private:
  std::unique_ptr<char[]> Storage;
};
