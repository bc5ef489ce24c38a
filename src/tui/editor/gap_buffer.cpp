/*
 * Edits text by moving one gap to the cursor and then shrinking or widening it, so that repeated
 * edits in one place copy little. The methods keep BufLen + GapLen equal to BufSize and the gap at
 * CurPtr; BufChar and BufPtr rely on both.
 */
#include "tui/editor/gap_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

TGapBuffer::TGapBuffer() {
  SetBufSize(InitialBufSize);
}

bool TGapBuffer::SetBufSize(uint32_t size) {
  if (size > MaxBufSize) return false;
  // 4097 becomes 8192. 65520 would round to 65536, which 16 bits cannot hold, so the next line
  // caps it.
  uint32_t rounded = std::max<uint32_t>(InitialBufSize, (size + BufStep - 1) / BufStep * BufStep);
  rounded = std::min(rounded, MaxBufSize);
  if (rounded < BufLen) return false;
  if (Buffer && rounded == BufSize) return true;
  std::unique_ptr<char[]> fresh(new (std::nothrow) char[rounded]);
  if (!fresh) return false;
  uint16_t tail = BufLen - CurPtr;
  if (Buffer) {
    std::memcpy(fresh.get(), Buffer, CurPtr);
    // The tail goes to the very end, so all added room joins the gap. GapLen must still be the old
    // one here.
    std::memcpy(fresh.get() + rounded - tail, Buffer + CurPtr + GapLen, tail);
  }
  Storage = std::move(fresh);
  Buffer = Storage.get();
  BufSize = static_cast<uint16_t>(rounded);
  GapLen = static_cast<uint16_t>(BufSize - BufLen);
  return true;
}

bool TGapBuffer::SetText(std::string_view text) {
  if (text.size() > MaxBufSize) return false;
  // With BufLen 0, SetBufSize has no text to carry over and may also shrink the buffer.
  BufLen = 0; CurPtr = 0; GapLen = BufSize;
  if (!SetBufSize(static_cast<uint32_t>(text.size()))) return false;
  // Text goes behind the gap so that the cursor at 0 needs no move.
  GapLen = static_cast<uint16_t>(BufSize - text.size());
  std::memcpy(Buffer + GapLen, text.data(), text.size());
  BufLen = static_cast<uint16_t>(text.size());
  SelStart = SelEnd = 0;
  return true;
}

void TGapBuffer::MoveGap(uint16_t p) {
  p = std::min(p, BufLen);
  if (p < CurPtr) {
    uint16_t n = CurPtr - p;
    // With "abcd", CurPtr 4 and GapLen 4092, moving to 1 shifts "bcd" to 4093. The ranges overlap
    // when the gap is shorter than n.
    std::memmove(Buffer + p + GapLen, Buffer + p, n);
  } else if (p > CurPtr) {
    uint16_t n = p - CurPtr;
    std::memmove(Buffer + CurPtr, Buffer + CurPtr + GapLen, n);
  }
  CurPtr = p;
}

bool TGapBuffer::InsertAtCursor(std::string_view text) {
  if (text.empty()) return true;
  uint32_t need = static_cast<uint32_t>(BufLen) + text.size();
  if (need > MaxBufSize) return false;
  if (text.size() > GapLen && !SetBufSize(need)) return false;
  std::memcpy(Buffer + CurPtr, text.data(), text.size());
  uint16_t n = static_cast<uint16_t>(text.size());
  CurPtr += n; BufLen += n; GapLen -= n;
  return true;
}

void TGapBuffer::DeleteRange(uint16_t from, uint16_t to) {
  to = std::min(to, BufLen);
  if (from >= to) { MoveGap(std::min(from, BufLen)); return; }
  MoveGap(from);
  uint16_t n = to - from;
  // The deleted characters now lie just behind the gap, so widening it swallows them without
  // copying.
  GapLen += n; BufLen -= n;
  auto adjust = [&](uint16_t& pos) {
    // Deleting 10 to 20 turns 25 into 15 and 14 into 10; 5 stays.
    if (pos >= to) pos -= n; else if (pos > from) pos = from;
  };
  adjust(SelStart); adjust(SelEnd);
}

std::string TGapBuffer::Text(uint16_t from, uint16_t to) const {
  to = std::min(to, BufLen);
  std::string out;
  if (from >= to) return out;
  out.reserve(to - from);
  for (uint16_t p = from; p < to; ++p) out.push_back(BufChar(p));
  return out;
}
