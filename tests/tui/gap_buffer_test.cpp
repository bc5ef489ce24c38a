/*
 * Checks a text buffer that keeps its free space as a gap at the cursor.
 */
#include "tui/editor/gap_buffer.h"

#include <gtest/gtest.h>

TEST(GapBuffer, InsertDeleteAroundTheGap) {
  TGapBuffer b;
  ASSERT_TRUE(b.SetText("hello world"));
  b.MoveGap(5);
  ASSERT_TRUE(b.InsertAtCursor(","));
  EXPECT_EQ(b.Text(), "hello, world");
  EXPECT_EQ(b.CurPtr, 6);
  // Positions count text and step over the gap.
  EXPECT_EQ(b.BufChar(6), ' ');
  b.DeleteRange(0, 7);
  EXPECT_EQ(b.Text(), "world");
  EXPECT_EQ(b.BufLen + b.GapLen, b.BufSize);
}

TEST(GapBuffer, GrowsInStepsUpToTheLimit) {
  TGapBuffer b;
  EXPECT_EQ(b.BufSize, 4096);
  std::string big(5000, 'x');
  ASSERT_TRUE(b.InsertAtCursor(big));
  EXPECT_EQ(b.BufSize, 8192);
  // Steps of 4096 would lead to 65536, so the last one is cut to the limit.
  ASSERT_TRUE(b.SetText(std::string(TGapBuffer::MaxBufSize, 'y')));
  EXPECT_EQ(b.BufSize, 65520);
  EXPECT_FALSE(b.InsertAtCursor("z"));
  EXPECT_EQ(b.BufLen, 65520);
  EXPECT_FALSE(b.SetText(std::string(TGapBuffer::MaxBufSize + 1, 'y')));
}

TEST(GapBuffer, SelectionFollowsDeletes) {
  TGapBuffer b;
  ASSERT_TRUE(b.SetText("0123456789"));
  b.SelStart = 6; b.SelEnd = 8;
  b.DeleteRange(2, 4);
  EXPECT_EQ(b.SelStart, 4);
  EXPECT_EQ(b.SelEnd, 6);
  // The cut 3..5 overlaps the selection 4..6: its start drops to 3, its end to 4.
  b.DeleteRange(3, 5);
  EXPECT_EQ(b.SelStart, 3);
  EXPECT_EQ(b.SelEnd, 4);
}
