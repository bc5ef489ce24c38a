/*
 * Checks the gap buffer by comparing its text, lengths and search results after edits with values
 * worked out by hand or by std::count. Positions are offsets into the text without the gap, and
 * ranges leave out their end. Moving the gap must therefore never change what a read returns, so
 * the read tests place it before, inside and behind the ranges they ask for.
 */
#include "core/gap_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/buffer_ceiling.h"

TEST(GapBuffer, InsertDeleteAroundTheGap) {
  TGapBuffer b;
  ASSERT_TRUE(b.SetText("hello world"));
  b.MoveGap(5);
  // MoveGap(5) took the cursor along, so the comma lands at 5 and the cursor ends behind it at 6.
  ASSERT_TRUE(b.InsertAtCursor(","));
  EXPECT_EQ(b.Text(), "hello, world");
  EXPECT_EQ(b.CurPtr, 6u);
  EXPECT_EQ(b.BufChar(6), ' ');
  b.DeleteRange(0, 7);
  EXPECT_EQ(b.Text(), "world");
  EXPECT_EQ(b.BufLen + b.GapLen, b.BufSize);
}

TEST(GapBuffer, GrowsGeometricallyUpToTheCeiling) {
  TCeiling ceiling(1 << 20);
  TGapBuffer b;
  EXPECT_EQ(b.BufSize, 4096u);
  // One byte at a time to 200,000: the buffer is reallocated a few dozen times, not once
  // per 4 KB.
  int grown = 0;
  for (int i = 0; i < 200000; ++i) {
    TBufPos before = b.BufSize;
    ASSERT_TRUE(b.InsertAtCursor("x"));
    grown += b.BufSize != before;
  }
  // Growing by 4096 each time would take 48 reallocations to reach 200,000 bytes; doubling takes
  // 6, so the bound allows a smaller factor but no fixed step.
  EXPECT_LE(grown, 12);
  EXPECT_EQ(b.BufLen, 200000u);
  EXPECT_EQ(b.BufSize % TGapBuffer::BufStep, 0u);
  // The ceiling holds: a text of exactly it fits, a byte more does not, and a refused
  // insert changes nothing.
  ASSERT_TRUE(b.SetText(std::string(TGapBuffer::MaxBufSize, 'y')));
  EXPECT_LE(b.BufSize, TGapBuffer::MaxBufSize);
  // The text fills the whole block here, so the gap is empty and one more byte would need growth
  // past the ceiling.
  EXPECT_FALSE(b.InsertAtCursor("z"));
  EXPECT_EQ(b.BufLen, TGapBuffer::MaxBufSize);
  EXPECT_FALSE(b.SetText(std::string(TGapBuffer::MaxBufSize + 1, 'y')));
}

TEST(GapBuffer, PiecesAndSearchesSkipTheGap) {
  TGapBuffer b;
  ASSERT_TRUE(b.SetText("ab\ncd\nef"));
  for (TBufPos gap : {0u, 3u, 4u, 8u}) {
    b.MoveGap(gap);
    SCOPED_TRACE(gap);
    TGapBuffer::TSpans s = b.Spans(1, 7);
    EXPECT_EQ(std::string(s.First) + std::string(s.Second), "b\ncd\ne");
    EXPECT_EQ(b.Text(2, 6), "\ncd\n");
    EXPECT_EQ(b.Count(0, 8, '\n'), 2u);
    EXPECT_EQ(b.Count(3, 5, '\n'), 0u);
    EXPECT_EQ(b.FindForward(0, '\n'), 2u);
    EXPECT_EQ(b.FindForward(3, '\n'), 5u);
    EXPECT_EQ(b.FindForward(6, '\n'), 8u);  // none: BufLen
    // The backward search looks before the given position and returns the place behind the match,
    // a line's start: from 5 the line end at 5 is left out and the one at 2 gives 3. With no match
    // it returns 0.
    EXPECT_EQ(b.FindBackward(8, '\n'), 6u);
    EXPECT_EQ(b.FindBackward(5, '\n'), 3u);
    EXPECT_EQ(b.FindBackward(2, '\n'), 0u);
  }
}

TEST(GapBuffer, CountsMatchesInLongAndUnalignedRanges) {
  // Long enough for many rounds of the sixteen-byte count, with a match in every lane.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += i % 7 == 0 ? '\n' : static_cast<char>('a' + i % 26);
  TGapBuffer b;
  ASSERT_TRUE(b.SetText(text));
  b.MoveGap(8193);
  // With the gap at 8193 these ranges span it, end at it, start at it, or are empty.
  struct { TBufPos From, To; } ranges[] = {{0, 20000}, {1, 19999}, {3, 8193}, {8193, 8194},
                                          {5000, 15003}, {17, 17}};
  for (auto r : ranges) {
    auto expected = std::count(text.begin() + r.From, text.begin() + r.To, '\n');
    EXPECT_EQ(b.Count(r.From, r.To, '\n'), static_cast<TBufPos>(expected)) << r.From << ".." << r.To;
  }
  EXPECT_EQ(b.Count(0, 20000, 'a'), static_cast<TBufPos>(std::count(text.begin(), text.end(), 'a')));
}

TEST(GapBuffer, SelectionFollowsDeletes) {
  TGapBuffer b;
  ASSERT_TRUE(b.SetText("0123456789"));
  b.SelStart = 6; b.SelEnd = 8;
  b.DeleteRange(2, 4);
  EXPECT_EQ(b.SelStart, 4);
  EXPECT_EQ(b.SelEnd, 6);
  // The start, 4, lies inside the deleted range and falls back to 3; the end, 6, moves down by two
  // to 4.
  b.DeleteRange(3, 5);
  EXPECT_EQ(b.SelStart, 3);
  EXPECT_EQ(b.SelEnd, 4);
}

TEST(GapBuffer, MovesTowardAPlaceInSlicesLeavingTheCursor) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += static_cast<char>('a' + i % 26);
  TGapBuffer b;
  ASSERT_TRUE(b.SetText(text));
  b.CurPtr = 9000;
  // The gap travels 4096, 4096 and then 808 bytes; the result is true only once it has arrived.
  EXPECT_FALSE(b.MoveGapToward(9000, 4096));
  EXPECT_EQ(b.GapPos(), 4096u);
  EXPECT_FALSE(b.MoveGapToward(9000, 4096));
  EXPECT_TRUE(b.MoveGapToward(9000, 4096));
  EXPECT_EQ(b.GapPos(), 9000u);
  EXPECT_EQ(b.CurPtr, 9000u);
  EXPECT_EQ(b.Text(), text);
  b.CurPtr = 10;
  EXPECT_FALSE(b.MoveGapToward(10, 8000));
  EXPECT_EQ(b.GapPos(), 1000u);
  EXPECT_TRUE(b.MoveGapToward(10, 8000));
  EXPECT_TRUE(b.MoveGapToward(20000, 0) == false && b.GapPos() == 10u);  // no room to move
  EXPECT_EQ(b.Text(), text);
  EXPECT_EQ(b.CurPtr, 10u);
}
