#include "tui/controls/scroll_bar.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "tui/group.h"

namespace {

// An owner that records the bar's broadcasts and feeds the mouse loops from a queue.
struct TBarHost : TGroup {
  TBarHost() : TGroup(TRect(0, 0, 40, 20)) { State |= sfSelected; }
  std::vector<int> Changes;  // the bar's value at each cmScrollBarChanged
  int Clicks = 0;
  std::deque<TEvent> Queue;
  void HandleEvent(TEvent& e) override {
    if (e.What == evBroadcast && e.Message.Command == cmScrollBarChanged)
      Changes.push_back(static_cast<TScrollBar*>(e.Message.InfoPtr)->Value);
    if (e.What == evBroadcast && e.Message.Command == cmScrollBarClicked) ++Clicks;
    TGroup::HandleEvent(e);
  }
  void GetEvent(TEvent& e) override {
    if (Queue.empty()) { e = TEvent::MouseAt(evMouseUp, {}); return; }
    e = Queue.front();
    Queue.pop_front();
  }
};

TEvent Mouse(uint16_t what, int x, int y) { return TEvent::MouseAt(what, {x, y}); }

TEST(ScrollBar, ParamsClampAndBroadcastOnlyRealChanges) {
  TBarHost host;
  auto* bar = new TScrollBar(TRect(39, 0, 40, 12));
  host.Insert(bar);
  EXPECT_TRUE(bar->Vertical());
  bar->SetParams(5, 0, 10, 4, 1);
  bar->SetValue(20);   // clamped to Max
  bar->SetValue(10);   // no change, no broadcast
  bar->SetRange(0, 3); // value follows the smaller range
  bar->SetParams(0, 5, 2, 1, 1);  // max below min is raised
  EXPECT_EQ(host.Changes, (std::vector<int>{5, 10, 3, 5}));
  EXPECT_EQ(bar->Min, 5);
  EXPECT_EQ(bar->Max, 5);
}

TEST(ScrollBar, PartCodesFollowTheThumb) {
  TScrollBar h(TRect(0, 0, 12, 1));
  EXPECT_FALSE(h.Vertical());
  h.SetParams(0, 0, 90, 10, 1);
  EXPECT_EQ(h.ThumbPos(), 1);
  h.SetValue(90);
  EXPECT_EQ(h.ThumbPos(), 10);
  h.SetValue(45);
  EXPECT_EQ(h.GetPartCode({0, 0}), sbLeftArrow);
  EXPECT_EQ(h.GetPartCode({11, 0}), sbRightArrow);
  EXPECT_EQ(h.GetPartCode({h.ThumbPos(), 0}), sbIndicator);
  EXPECT_EQ(h.GetPartCode({1, 0}), sbPageLeft);
  EXPECT_EQ(h.GetPartCode({10, 0}), sbPageRight);
  EXPECT_EQ(h.GetPartCode({3, 1}), -1);
  TScrollBar v(TRect(0, 0, 1, 12));
  v.SetParams(0, 0, 9, 3, 1);
  EXPECT_EQ(v.GetPartCode({0, 0}), sbUpArrow);
  EXPECT_EQ(v.GetPartCode({0, 11}), sbDownArrow);
  EXPECT_EQ(v.GetPartCode({0, 6}), sbPageDown);
}

TEST(ScrollBar, MouseArrowsRepeatPagesStepAndThumbDrags) {
  TBarHost host;
  auto* bar = new TScrollBar(TRect(39, 0, 40, 12));
  host.Insert(bar);
  bar->SetParams(0, 0, 100, 10, 1);

  // Down arrow held for two auto-repeats: three steps.
  host.Queue = {Mouse(evMouseAuto, 39, 11), Mouse(evMouseAuto, 39, 11), Mouse(evMouseUp, 39, 11)};
  TEvent e = Mouse(evMouseDown, 39, 11);
  host.HandleEvent(e);
  EXPECT_EQ(bar->Value, 3);
  EXPECT_EQ(host.Clicks, 1);

  // A press on the page area below the thumb: one page.
  host.Queue = {Mouse(evMouseUp, 39, 9)};
  e = Mouse(evMouseDown, 39, 9);
  host.HandleEvent(e);
  EXPECT_EQ(bar->Value, 13);

  // Auto-repeat that wanders off the arrow does not step.
  host.Queue = {Mouse(evMouseAuto, 30, 5), Mouse(evMouseUp, 30, 5)};
  e = Mouse(evMouseDown, 39, 0);
  host.HandleEvent(e);
  EXPECT_EQ(bar->Value, 12);

  // Thumb dragged to the last track cell: Max; to the first: Min.
  host.Queue = {Mouse(evMouseMove, 39, 10), Mouse(evMouseUp, 39, 10)};
  e = Mouse(evMouseDown, 39, bar->ThumbPos());
  host.HandleEvent(e);
  EXPECT_EQ(bar->Value, 100);
  host.Queue = {Mouse(evMouseMove, 39, -5), Mouse(evMouseUp, 39, -5)};
  e = Mouse(evMouseDown, 39, bar->ThumbPos());
  host.HandleEvent(e);
  EXPECT_EQ(bar->Value, 0);

  // The line count of a very big text: positions and drags keep their proportions.
  const int lines = 1 << 30;
  bar->SetParams(lines / 2, 0, lines, 20, 1);
  EXPECT_EQ(bar->ThumbPos(), 1 + 9 / 2 + 1);  // halfway along the nine-cell track, rounded
  host.Queue = {Mouse(evMouseMove, 39, 10), Mouse(evMouseUp, 39, 10)};
  e = Mouse(evMouseDown, 39, bar->ThumbPos());
  host.HandleEvent(e);
  EXPECT_EQ(bar->Value, lines);
  host.Queue = {Mouse(evMouseMove, 39, 5), Mouse(evMouseUp, 39, 5)};
  e = Mouse(evMouseDown, 39, bar->ThumbPos());
  host.HandleEvent(e);
  EXPECT_NEAR(bar->Value, lines * 4.0 / 9, 1);  // cell 5 of the track 1..10
}

}  // namespace
