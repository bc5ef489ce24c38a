/*
 * Stores text in one block with a movable hole, so an edit costs the distance the hole travels
 * rather than the length of the text. Logical positions below GapAt index Buffer directly, and
 * later ones are shifted by GapLen; BufSize stays equal to BufLen + GapLen. Edits bring the gap to
 * the place of change and then grow or shrink it, while reads go through Spans or search the two
 * sides in turn. Growing replaces the block, so pointers and views into Buffer do not outlive an
 * edit.
 */
#include "core/gap_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
TBufPos RoundUp(uint64_t size) {
  uint64_t r = (size + TGapBuffer::BufStep - 1) / TGapBuffer::BufStep * TGapBuffer::BufStep;
  return static_cast<TBufPos>(std::min<uint64_t>(r, TGapBuffer::MaxBufSize));
}
}  // namespace

TGapBuffer::TGapBuffer() {
  SetBufSize(InitialBufSize);
}

// Needs size >= BufLen. The text before the gap stays at the front and the tail goes to the very
// end of the new block, so GapAt still holds and only GapLen changes. The old block is freed only
// after both copies.
bool TGapBuffer::Reallocate(TBufPos size) {
  std::unique_ptr<char[]> fresh(new (std::nothrow) char[size]);
  if (!fresh) return false;
  TBufPos tail = BufLen - GapAt;
  if (Buffer) {
    std::memcpy(fresh.get(), Buffer, GapAt);
    std::memcpy(fresh.get() + size - tail, Buffer + GapAt + GapLen, tail);
  }
  Storage = std::move(fresh);
  Buffer = Storage.get();
  BufSize = size;
  GapLen = BufSize - BufLen;
  return true;
}

bool TGapBuffer::SetBufSize(uint64_t size) {
  if (size > MaxBufSize || size < BufLen) return false;
  if (Buffer && size <= BufSize) return true;
  // From 4096 bytes, a request for 4097 grows to 6144, rounded up to 8192. RoundUp may cut this to
  // MaxBufSize, which still covers size after the check above.
  uint64_t grown = std::max<uint64_t>(size, uint64_t{BufSize} + BufSize / 2);
  return Reallocate(RoundUp(std::max<uint64_t>(InitialBufSize, grown)));
}

char* TGapBuffer::PrepareText(uint64_t len) {
  if (len > MaxBufSize) return nullptr;
  // A little room to type in, without doubling the memory of a big file.
  uint64_t want = RoundUp(std::max<uint64_t>(InitialBufSize, len + std::max<uint64_t>(BufStep, len / 64)));
  // A block more than twice the wanted size is replaced too, so a small text does not keep a big
  // one's memory. Testing want > BufSize first keeps the subtraction from wrapping.
  if (!Buffer || want > BufSize || BufSize - want > want) {
    std::unique_ptr<char[]> fresh(new (std::nothrow) char[want]);
    if (!fresh) return nullptr;
    Storage = std::move(fresh);
    Buffer = Storage.get();
    BufSize = static_cast<TBufPos>(want);
  }
  BufLen = static_cast<TBufPos>(len);
  CurPtr = GapAt = 0;
  GapLen = BufSize - BufLen;
  SelStart = SelEnd = 0;
  // With the gap at 0 the whole text lies behind it, ending at the end of the block.
  return Buffer + GapLen;
}

bool TGapBuffer::SetText(std::string_view text) {
  char* at = PrepareText(text.size());
  if (!at) return false;
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return true;
}

void TGapBuffer::MoveGap(TBufPos p) {
  p = std::min(p, BufLen);
  // The two ranges overlap when the distance exceeds GapLen, hence memmove. From GapAt 10 to p 4,
  // six bytes move up by GapLen.
  if (p < GapAt) std::memmove(Buffer + p + GapLen, Buffer + p, GapAt - p);
  else if (p > GapAt) std::memmove(Buffer + GapAt, Buffer + GapAt + GapLen, p - GapAt);
  CurPtr = GapAt = p;
}

bool TGapBuffer::MoveGapToward(TBufPos p, TBufPos most) {
  p = std::min(p, BufLen);
  TBufPos to = p < GapAt ? GapAt - std::min(most, GapAt - p) : GapAt + std::min(most, p - GapAt);
  // MoveGap also sets CurPtr, so the cursor is put back afterwards. With the gap at 1000, p 5000
  // and most 1024, it stops at 2024 and returns false.
  TBufPos cursor = CurPtr;
  MoveGap(to);
  CurPtr = cursor;
  return GapAt == p;
}

// text must not point into Buffer, since growing frees the block and moving the gap shifts its
// bytes. The selection is not adjusted here.
bool TGapBuffer::InsertAtCursor(std::string_view text) {
  if (text.empty()) return true;
  uint64_t need = uint64_t{BufLen} + text.size();
  if (need > MaxBufSize) return false;
  if (text.size() > GapLen && !SetBufSize(need)) return false;
  GapToCursor();
  std::memcpy(Buffer + GapAt, text.data(), text.size());
  auto n = static_cast<TBufPos>(text.size());
  GapAt += n; CurPtr = GapAt; BufLen += n; GapLen -= n;
  return true;
}

void TGapBuffer::DeleteRange(TBufPos from, TBufPos to) {
  to = std::min(to, BufLen);
  // An empty range still brings cursor and gap to from.
  if (from >= to) { MoveGap(std::min(from, BufLen)); return; }
  MoveGap(from);
  TBufPos n = to - from;
  // Nothing is erased: the gap widens over the bytes behind it. Deleting [10, 20) takes a
  // selection end at 15 to 10 and one at 25 to 15.
  GapLen += n; BufLen -= n;
  auto adjust = [&](TBufPos& pos) {
    if (pos >= to) pos -= n; else if (pos > from) pos = from;
  };
  adjust(SelStart); adjust(SelEnd);
}

TGapBuffer::TSpans TGapBuffer::Spans(TBufPos from, TBufPos to) const {
  to = std::min(to, BufLen);
  from = std::min(from, to);
  TSpans s;
  if (from < GapAt) s.First = {Buffer + from, std::min(to, GapAt) - from};
  TBufPos q = std::max(from, GapAt);
  if (to > q) {
    std::string_view behind(Buffer + q + GapLen, to - q);
    // Second is filled only when the range straddles the gap; a range wholly behind it comes back
    // in First.
    if (s.First.empty()) s.First = behind; else s.Second = behind;
  }
  return s;
}

std::string TGapBuffer::Text(TBufPos from, TBufPos to) const {
  TSpans s = Spans(from, to);
  std::string out;
  out.reserve(s.First.size() + s.Second.size());
  out.append(s.First).append(s.Second);
  return out;
}

namespace {
// Counts c in s sixteen bytes at a time: each compare gives -1 per match in a byte lane,
// summed per lane for up to 255 rounds before the lanes are added up.
TBufPos CountChar(std::string_view s, char c) {
  using TLanes = unsigned char __attribute__((vector_size(16)));
  const char* p = s.data();
  size_t n = s.size();
  TBufPos total = 0;
  TLanes want;
  for (int i = 0; i < 16; ++i) want[i] = static_cast<unsigned char>(c);
  while (n >= 16) {
    TLanes sum = {};
    // A 256th match would wrap an 8-bit lane to 0. For 5000 bytes the passes take 255 and 57
    // rounds, leaving 8 bytes to the last loop.
    size_t rounds = std::min<size_t>(n / 16, 255);
    for (size_t i = 0; i < rounds; ++i, p += 16) {
      TLanes block;
      std::memcpy(&block, p, 16);
      sum -= reinterpret_cast<TLanes>(block == want);
    }
    n -= rounds * 16;
    for (int i = 0; i < 16; ++i) total += sum[i];
  }
  for (; n > 0; --n, ++p) total += *p == c;
  return total;
}
}  // namespace

TBufPos TGapBuffer::Count(TBufPos from, TBufPos to, char c) const {
  TSpans s = Spans(from, to);
  return CountChar(s.First, c) + CountChar(s.Second, c);
}

TBufPos TGapBuffer::FindForward(TBufPos p, char c) const {
  p = std::min(p, BufLen);
  if (p < GapAt) {
    if (const void* hit = std::memchr(Buffer + p, c, GapAt - p))
      return static_cast<TBufPos>(static_cast<const char*>(hit) - Buffer);
    p = GapAt;
  }
  const char* tail = Buffer + GapLen;  // logical position q lies at tail + q here
  if (const void* hit = std::memchr(tail + p, c, BufLen - p))
    return static_cast<TBufPos>(static_cast<const char*>(hit) - tail);
  return BufLen;
}

// Searches behind the gap first, then before it. The character at p itself is not looked at, so
// for a line feed the result is the start of the line holding p.
TBufPos TGapBuffer::FindBackward(TBufPos p, char c) const {
  p = std::min(p, BufLen);
  if (p > GapAt) {
    const char* tail = Buffer + GapLen;
    if (const void* hit = ::memrchr(tail + GapAt, c, p - GapAt))
      return static_cast<TBufPos>(static_cast<const char*>(hit) - tail) + 1;
    p = GapAt;
  }
  if (p > 0)
    if (const void* hit = ::memrchr(Buffer, c, p))
      return static_cast<TBufPos>(static_cast<const char*>(hit) - Buffer) + 1;
  return 0;
}
