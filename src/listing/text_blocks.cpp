#include "listing/text_blocks.h"

#include <algorithm>

void GetTextBlocks(const TGapBuffer& Editor, const char*& Text1, uint16_t& Len1,
                   const char*& Text2, uint16_t& Len2) {
  uint16_t Start = 0;
  uint16_t End = Editor.BufLen;
  if (Editor.SelStart != Editor.SelEnd) {
    End = std::min(Editor.SelEnd, Editor.BufLen);
    Start = std::min(Editor.SelStart, End);
  }
  const uint16_t Gap = Editor.CurPtr;

  Text1 = Editor.Buffer + Start;
  Len1 = Start < Gap ? static_cast<uint16_t>(std::min(End, Gap) - Start) : 0;

  const uint16_t Q = std::max(Start, Gap);
  Text2 = Editor.Buffer + Q + Editor.GapLen;
  Len2 = End > Q ? static_cast<uint16_t>(End - Q) : 0;
}
