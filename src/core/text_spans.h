// A text held in two pieces, First followed by Second: how a gap buffer holds its text on
// either side of the gap. The listing scan reads text this way, so it needs no editor.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/gap_buffer.h"

struct TTextSpans {
  std::string_view First;
  std::string_view Second;

  size_t Size() const { return First.size() + Second.size(); }
  // The character at logical position Pos (below Size()).
  char At(size_t Pos) const { return Pos < First.size() ? First[Pos] : Second[Pos - First.size()]; }
};

// Two blocks of memory as spans (either may be null with length 0).
inline TTextSpans SpansOf(const char* Text1, size_t Len1, const char* Text2, size_t Len2) {
  return {Len1 ? std::string_view(Text1, Len1) : std::string_view(), Len2 ? std::string_view(Text2, Len2) : std::string_view()};
}

// The whole text of Buffer, split at its gap.
inline TTextSpans SpansOf(const TGapBuffer& Buffer) {
  const TBufPos gap = Buffer.GapPos();
  if (!Buffer.Buffer) return {};
  return {std::string_view(Buffer.Buffer, gap),
          std::string_view(Buffer.Buffer + gap + Buffer.GapLen, Buffer.BufLen - gap)};
}
