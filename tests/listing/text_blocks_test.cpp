#include "listing/text_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/parser.h"
#include "listing_fixture.h"

namespace {

struct TBlocks {
  std::string Block1, Block2;
};

// Takes the blocks and checks that block 1 lies before the gap and block 2 behind it
// (an empty block only has to point into the buffer).
TBlocks Blocks(const TGapBuffer& Editor) {
  const char* Text1 = nullptr;
  const char* Text2 = nullptr;
  uint16_t Len1 = 0xFFFF, Len2 = 0xFFFF;
  GetTextBlocks(Editor, Text1, Len1, Text2, Len2);
  const char* Begin = Editor.Buffer;
  const char* End = Begin + Editor.BufSize;
  const char* Gap = Begin + Editor.GapPos();
  EXPECT_TRUE(Text1 >= Begin && Text1 <= End);
  EXPECT_TRUE(Text2 >= Begin && Text2 <= End);
  if (Len1 > 0) {
    EXPECT_LE(Text1 + Len1, Gap);
  }
  if (Len2 > 0) {
    EXPECT_GE(Text2, Gap + Editor.GapLen);
    EXPECT_LE(Text2 + Len2, End);
  }
  return {std::string(Text1, Len1), std::string(Text2, Len2)};
}

TEST(GetTextBlocks, RangesBeyondSixteenBits) {
  TGapBuffer Editor;
  std::string Text(200000, 'x');
  for (size_t i = 0; i < Text.size(); i += 7) Text[i] = static_cast<char>('a' + i % 26);
  ASSERT_TRUE(Editor.SetText(Text));
  Editor.MoveGap(70000);
  Editor.SelStart = 1000;
  Editor.SelEnd = 150000;
  const char *T1, *T2;
  TBufPos L1 = 0, L2 = 0;
  GetTextBlocks(Editor, T1, L1, T2, L2);
  EXPECT_EQ(std::string(T1, L1) + std::string(T2, L2), Text.substr(1000, 149000));
  EXPECT_EQ(L1, 69000u);
  // The 16-bit form describes at most 65,535 bytes, the first of the range: more than a
  // message holds, so the range can only be refused, never cut short and sent.
  uint16_t S1 = 0, S2 = 0;
  GetTextBlocks(Editor, T1, S1, T2, S2);
  EXPECT_EQ(S1 + S2, 0xFFFF);
  EXPECT_EQ(std::string(T1, S1) + std::string(T2, S2), Text.substr(1000, 0xFFFF));
  Editor.SelStart = 69990;
  Editor.SelEnd = 70010;
  GetTextBlocks(Editor, T1, S1, T2, S2);
  EXPECT_EQ(S1, 10);
  EXPECT_EQ(std::string(T1, S1) + std::string(T2, S2), Text.substr(69990, 20));
}

TEST(GetTextBlocks, SplitsTheRangeAtTheGap) {
  struct TCase {
    const char* Marked;
    uint16_t Gap;
    const char* Block1;
    const char* Block2;
  };
  const std::vector<TCase> Cases = {
      {"ab{cde}fg", 7, "cde", ""},   // gap after the selection
      {"ab{cde}fg", 5, "cde", ""},   // gap at its end
      {"ab{cde}fg", 2, "", "cde"},   // gap at its start
      {"ab{cde}fg", 0, "", "cde"},   // gap before it
      {"ab{cde}fg", 3, "c", "de"},   // gap inside
      {"ab{cde}fg", 4, "cd", "e"},
      {"{abcdefg}", 3, "abc", "defg"},
      {"ab{}cdefg", 3, "abc", "defg"},  // nothing selected: the whole text
      {"ab{}cdefg", 0, "", "abcdefg"},
      {"ab{}cdefg", 7, "abcdefg", ""},
      {"{}", 0, "", ""},
      {"ab}cd{efg", 3, "", ""},  // start beyond end: no text
      {"ab}cd{efg", 0, "", ""},
      {"ab}cd{efg", 7, "", ""},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(std::string(c.Marked) + ", gap at " + std::to_string(c.Gap));
    TGapBuffer Editor;
    LoadMarked(Editor, c.Marked, c.Gap);
    TBlocks b = Blocks(Editor);
    EXPECT_EQ(b.Block1, c.Block1);
    EXPECT_EQ(b.Block2, c.Block2);
  }
}

// The editor never makes such a selection; the blocks must still stay inside the text.
TEST(GetTextBlocks, SelectionPastTheTextIsCutAtTheText) {
  TGapBuffer Editor;
  LoadMarked(Editor, "ab{cdefg", 4);
  Editor.SelEnd = 60000;
  TBlocks b = Blocks(Editor);
  EXPECT_EQ(b.Block1, "cd");
  EXPECT_EQ(b.Block2, "efg");
  Editor.SelStart = 50000;
  b = Blocks(Editor);
  EXPECT_EQ(b.Block1 + b.Block2, "");
}

const std::string& Listing = example::Listing;
const std::string Body = ToCrLf(example::Body);

// Selecting downwards leaves the cursor (the gap) at the selection's end, upwards at its
// start; after narrowing, either way one block holds exactly the body.
TEST(GetTextBlocks, NarrowedListingIsOneBlockWhicheverWayItWasSelected) {
  const std::string Marked = "Intro\n{" + Listing + "}Outro\n";
  TGapBuffer Probe;
  LoadMarked(Probe, Marked, 0);

  TGapBuffer Down;
  LoadMarked(Down, Marked, Probe.SelEnd);
  ParseListing(Down);
  TBlocks d = Blocks(Down);
  EXPECT_EQ(d.Block1, Body);
  EXPECT_EQ(d.Block2, "");
  EXPECT_EQ(Body.size(), 98u);

  TGapBuffer Up;
  LoadMarked(Up, Marked, Probe.SelStart);
  ParseListing(Up);
  TBlocks u = Blocks(Up);
  EXPECT_EQ(u.Block1, "");
  EXPECT_EQ(u.Block2, Body);
}

TEST(GetTextBlocks, ListingWithoutABodyNarrowsToTheWholeTextNothingOrTheSelection) {
  struct TCase {
    const char* Name;
    std::string Marked;
    std::string Text;  // expected blocks run together
  };
  const std::string Whole = ToCrLf("Intro\n1 A N\n----\nOutro\n");
  const std::vector<TCase> Cases = {
      {"closing line right behind the header: the whole text", "Intro\n{1 A N\n----\n}Outro\n",
       Whole},
      {"selection ending right behind the header: the whole text",
       "Intro\n{1 A N\n}----\nOutro\n", Whole},
      {"selection ending inside the header: no text", "Intro\n{1 A}N\n----\nOutro\n", ""},
      {"no header: the selection as it was", "Intro\n{\n----\n}Outro\n", ToCrLf("\n----\n")},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TGapBuffer Editor;
    LoadMarked(Editor, c.Marked, 9);
    ParseListing(Editor);
    TBlocks b = Blocks(Editor);
    EXPECT_EQ(b.Block1 + b.Block2, c.Text);
  }
}

}  // namespace
