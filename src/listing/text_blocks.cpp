/*
 * Maps a range of logical text positions to memory on either side of the gap; the 16-bit overload
 * runs the wide one, then shortens only the lengths.
 */
#include "listing/text_blocks.h"

#include <algorithm>

#include "core/send_writer.h"
#include "core/text_spans.h"

void GetTextBlocks(const TGapBuffer& Editor, const char*& Text1, TBufPos& Len1,
                   const char*& Text2, TBufPos& Len2) {
  TBufPos Start = 0;
  TBufPos End = Editor.BufLen;
  if (Editor.SelStart != Editor.SelEnd) {
    End = std::min(Editor.SelEnd, Editor.BufLen);
    // Bounded by End, not BufLen, so that Start never passes End and the subtractions below cannot
    // wrap.
    Start = std::min(Editor.SelStart, End);
  }
  const TBufPos Gap = Editor.GapPos();

  Text1 = Editor.Buffer + Start;
  Len1 = Start < Gap ? std::min(End, Gap) - Start : 0;

  // Text from the gap on lies GapLen bytes further along: with the gap at 4 and GapLen 10, range 2
  // to 7 gives 2 bytes at offset 2 and 3 at offset 14.
  const TBufPos Q = std::max(Start, Gap);
  Text2 = Editor.Buffer + Q + Editor.GapLen;
  Len2 = End > Q ? End - Q : 0;
}

void GetTextBlocks(const TGapBuffer& Editor, const char*& Text1, uint16_t& Len1,
                   const char*& Text2, uint16_t& Len2) {
  TBufPos Wide1 = 0, Wide2 = 0;
  GetTextBlocks(Editor, Text1, Wide1, Text2, Wide2);
  // Only the tails are cut, so both pointers still hold and the casts lose nothing: lengths 40,000
  // and 30,000 become 40,000 and 25,535.
  const TTextSpans handed = HandedOn(SpansOf(Text1, Wide1, Text2, Wide2));
  Len1 = static_cast<uint16_t>(handed.First.size());
  Len2 = static_cast<uint16_t>(handed.Second.size());
}
