// Feeds arbitrary text, selections and gap positions to ScanListing, ParseListing and
// GetTextBlocks.
// Input: a flag byte, SelStart, SelEnd and the gap position (16 bits each, little end
// first), then the text. Unless flag bit 0 is set, positions are taken modulo the text
// length + 1 and ordered, as the editor keeps them; otherwise they are used raw.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/gap_buffer.h"
#include "core/listing_scan.h"
#include "core/text_spans.h"
#include "listing/parser.h"
#include "listing/text_blocks.h"

namespace {

void Check(bool Ok, const char* What) {
  if (!Ok) {
    std::fprintf(stderr, "check failed: %s\n", What);
    std::abort();
  }
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

template <unsigned N>
void CheckField(const PString<N>& s) { Check(s.Len <= N, "details field within capacity"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 7) return 0;
  const bool Raw = Data[0] & 1;
  uint16_t SelStart = Read16(Data + 1), SelEnd = Read16(Data + 3), Gap = Read16(Data + 5);
  std::string_view Text(reinterpret_cast<const char*>(Data + 7), Size - 7);
  if (Text.size() > TGapBuffer::MaxBufSize) return 0;

  TGapBuffer Editor;
  if (!Editor.SetText(Text)) return 0;
  const TBufPos Len = Editor.BufLen;
  if (!Raw) {
    SelStart %= Len + 1;
    SelEnd %= Len + 1;
    if (SelStart > SelEnd) std::swap(SelStart, SelEnd);
  }
  Editor.MoveGap(Gap);
  Editor.SelStart = SelStart;
  Editor.SelEnd = SelEnd;
  const TBufPos CurPtr = Editor.CurPtr, GapLen = Editor.GapLen;

  const TListingScan Scan = ScanListing(SpansOf(Editor), SelStart, SelEnd);
  ParseListing(Editor);
  Check(Editor.SelStart == Scan.BodyStart && Editor.SelEnd == Scan.BodyEnd, "the parse takes the scan's body");

  Check(Editor.Text() == Text, "text unchanged");
  Check(Editor.CurPtr == CurPtr && Editor.GapLen == GapLen, "gap unchanged");
  Check(Editor.SelStart == SelStart || (Editor.SelStart > SelStart && Editor.SelStart <= Len),
        "SelStart moves forward within the text");
  Check(Editor.SelEnd == SelEnd || (Editor.SelEnd < SelEnd && Editor.SelEnd >= SelStart),
        "SelEnd moves back, not before the original start");
  const TConferenceDetails& d = Scan.Details;
  CheckField(d.ConfNo); CheckField(d.ShortName); CheckField(d.ConfName);
  CheckField(d.Moderator); CheckField(d.ModeratorBBS); CheckField(d.EntryDate);

  const char* Text1 = nullptr;
  const char* Text2 = nullptr;
  uint16_t Len1 = 0, Len2 = 0;
  GetTextBlocks(Editor, Text1, Len1, Text2, Len2);
  const char* Begin = Editor.Buffer;
  const char* GapBegin = Begin + Editor.GapPos();
  const char* GapEnd = GapBegin + Editor.GapLen;
  const char* End = Begin + Editor.BufSize;
  Check(Text1 >= Begin && Text1 <= End && Text2 >= Begin && Text2 <= End,
        "blocks point into the buffer");
  Check(Len1 == 0 || Text1 + Len1 <= GapBegin, "block 1 before the gap");
  Check(Len2 == 0 || (Text2 >= GapEnd && Text2 + Len2 <= End), "block 2 behind the gap");

  // The blocks are the range, cut to the text; a start beyond the end holds nothing.
  TBufPos From = 0, To = Len;
  if (Editor.SelStart != Editor.SelEnd) {
    To = std::min(Editor.SelEnd, Len);
    From = std::min(Editor.SelStart, To);
  }
  std::string Blocks = std::string(Text1, Len1) + std::string(Text2, Len2);
  Check(Blocks == Editor.Text(From, To), "blocks hold the range");
  return 0;
}
