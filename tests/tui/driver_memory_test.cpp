/*
 * Checks the driver that keeps the screen in memory and takes its input from a queue. Frames go in
 * through Flush and are read back as text, cells and cursor state; keys, commands and actions are
 * queued first and come out of GetEvent in that order. Each test has its own driver.
 */
#include "tui/driver/memory_driver.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The frame only points into `cells`, so the vector must outlive it and must not be resized before
// Flush.
TScreenFrame FrameOf(std::vector<TScreenCell>& cells, int w, int h) {
  TScreenFrame f;
  f.Width = w;
  f.Height = h;
  f.Cells = cells.data();
  return f;
}

TEST(MemoryDriver, FlushShowsTheFrameAsText) {
  TMemoryDriver d(6, 2);
  std::vector<TScreenCell> cells(12);
  // The literal is split because a hex escape takes in each hex digit that follows: 'a' and 'b'
  // would become part of \xCD.
  const char* top = "\xC9\xCD" "ab\xE1\xBB";
  for (int i = 0; i < 6; ++i) cells[i] = {static_cast<uint8_t>(top[i]), 0x1F};
  // Index 7 in a frame 6 wide is column 1 of row 1.
  cells[7].Attr = 0x20;
  TScreenFrame f = FrameOf(cells, 6, 2);
  f.Cursor = {2, 1};
  f.CursorVisible = true;
  f.CursorBlock = true;
  d.Flush(f);
  cells[0].Ch = 'X';  // copied on Flush, not referenced
  EXPECT_EQ(d.Line(0), "╔═abß╗");
  EXPECT_EQ(d.Screen(), "╔═abß╗\n      ");
  EXPECT_EQ(d.CharAt(4, 0), 0xE1);
  EXPECT_EQ(d.AttrAt(1, 1), 0x20);
  EXPECT_EQ(d.AttrAt(99, 0), 0);
  EXPECT_EQ(d.Cursor(), (TPoint{2, 1}));
  EXPECT_TRUE(d.CursorVisible());
  EXPECT_TRUE(d.CursorBlock());
  EXPECT_EQ(d.FlushCount(), 1);
  TPoint at;
  EXPECT_TRUE(d.Find("abß", &at));
  // Counted in cells: the two frame characters before it take six bytes in UTF-8 but two columns.
  EXPECT_EQ(at, (TPoint{2, 0}));
  EXPECT_FALSE(d.Find("abc"));
  EXPECT_FALSE(d.Find("€"));
}

TEST(MemoryDriver, QueueDeliversInOrderAndRunsActions) {
  TMemoryDriver d(10, 3);
  d.PushText("a\n");
  d.PushKey(kbF9);
  int seenFlushes = -1;
  // Runs when the queue reaches it, not when pushed, so it sees the one flush made in between.
  d.PushAction([&] {
    seenFlushes = d.FlushCount();
    d.PushCommand(77);
  });
  TEvent e;
  ASSERT_TRUE(d.GetEvent(e, 0));
  EXPECT_EQ(e.KeyDown.KeyCode, 'a');
  ASSERT_TRUE(d.GetEvent(e, 0));
  EXPECT_EQ(e.KeyDown.KeyCode, kbEnter);
  ASSERT_TRUE(d.GetEvent(e, 0));
  EXPECT_EQ(e.KeyDown.KeyCode, kbF9);
  std::vector<TScreenCell> cells(30);
  d.Flush(FrameOf(cells, 10, 3));
  ASSERT_TRUE(d.GetEvent(e, 0));  // the action runs, then its command comes
  EXPECT_EQ(seenFlushes, 1);
  EXPECT_EQ(e.What, evCommand);
  EXPECT_EQ(e.Message.Command, 77);
  EXPECT_FALSE(d.GetEvent(e, 100));
}

TEST(MemoryDriver, ExhaustedQueueThrowsInsteadOfHanging) {
  TMemoryDriver d;
  d.MaxEmptyPolls = 5;
  TEvent e;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(d.GetEvent(e, -1));
  EXPECT_THROW(d.GetEvent(e, -1), std::runtime_error);
}

TEST(MemoryDriver, ResizeAndSizeRequests) {
  TMemoryDriver d(80, 25);
  d.RequestSize(80, 50);
  EXPECT_EQ(d.Size(), (TPoint{80, 50}));
  TEvent e;
  ASSERT_TRUE(d.GetEvent(e, 0));
  EXPECT_EQ(e.Message.Command, cmDriverResized);
  d.IgnoreSizeRequests = true;
  d.RequestSize(80, 25);
  EXPECT_EQ(d.Size(), (TPoint{80, 50}));
  EXPECT_FALSE(d.GetEvent(e, 0));
  // The ignored request is still recorded, though it changes no size and queues no event.
  EXPECT_EQ(d.SizeRequests.size(), 2u);
  d.Resize(100, 40);
  EXPECT_EQ(d.Size(), (TPoint{100, 40}));
  EXPECT_EQ(d.Line(39).size(), 100u);
  ASSERT_TRUE(d.GetEvent(e, 0));
  EXPECT_EQ(e.Message.Command, cmDriverResized);
  d.Suspend();
  EXPECT_TRUE(d.Suspended());
  d.Resume();
  EXPECT_FALSE(d.Suspended());
}

}  // namespace
