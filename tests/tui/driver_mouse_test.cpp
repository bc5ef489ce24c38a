/*
 * Checks how raw mouse reports become events with double clicks, held buttons and automatic
 * repeats. Translate rewrites the event in place and returns false for one to drop; Auto makes the
 * repeats from the last press. Time is passed in as milliseconds, so no test waits, and calls on
 * one tracker must follow in time order.
 */
#include "tui/driver/mouse_tracker.h"

#include <gtest/gtest.h>

namespace {

TEvent Report(uint16_t what, TPoint where, uint8_t button) {
  return TEvent::MouseAt(what, where, button);
}

TEST(MouseTracker, DoubleClickOnlyOnASecondPressAtTheSamePlaceInTime) {
  TMouseTracker m;
  TEvent e = Report(evMouseDown, {3, 4}, mbLeftButton);
  ASSERT_TRUE(m.Translate(e, 1000));
  EXPECT_EQ(e.Mouse.EventFlags & meDoubleClick, 0);
  e = Report(evMouseUp, {3, 4}, mbLeftButton);
  ASSERT_TRUE(m.Translate(e, 1050));
  // The report names the button released; the event carries those still down.
  EXPECT_EQ(e.Mouse.Buttons, 0);
  e = Report(evMouseDown, {3, 4}, mbLeftButton);
  ASSERT_TRUE(m.Translate(e, 1200));
  EXPECT_NE(e.Mouse.EventFlags & meDoubleClick, 0);
  // A third press starts anew; a press elsewhere or too late is single.
  e = Report(evMouseDown, {3, 4}, mbLeftButton);
  m.Translate(e, 1300);
  // Only 100 ms after the press before, but that one already completed a double click.
  EXPECT_EQ(e.Mouse.EventFlags & meDoubleClick, 0);
  e = Report(evMouseDown, {5, 4}, mbLeftButton);
  m.Translate(e, 1400);
  EXPECT_EQ(e.Mouse.EventFlags & meDoubleClick, 0);
  e = Report(evMouseDown, {5, 4}, mbLeftButton);
  // One millisecond past the limit, counted from the press at 1400.
  m.Translate(e, 1400 + m.DoubleClickMs + 1);
  EXPECT_EQ(e.Mouse.EventFlags & meDoubleClick, 0);
}

TEST(MouseTracker, DragKeepsTheButtonAndDropsMovesToTheSameCell) {
  TMouseTracker m;
  TEvent e = Report(evMouseDown, {1, 1}, mbLeftButton);
  m.Translate(e, 0);
  e = Report(evMouseMove, {2, 1}, mbLeftButton);
  ASSERT_TRUE(m.Translate(e, 10));
  EXPECT_EQ(e.Mouse.Buttons, mbLeftButton);
  EXPECT_EQ(e.Mouse.EventFlags, meMouseMoved);
  e = Report(evMouseMove, {2, 1}, mbLeftButton);
  EXPECT_FALSE(m.Translate(e, 20));
  e = Report(evMouseUp, {0, 0}, 0);  // X10 release: all buttons up
  m.Translate(e, 30);
  EXPECT_EQ(m.Held(), 0);
}

TEST(MouseTracker, AutoEventsWhileHeldAndNoneAfterRelease) {
  TMouseTracker m;
  EXPECT_EQ(m.AutoDue(0), -1);
  TEvent e = Report(evMouseDown, {7, 8}, mbLeftButton);
  m.Translate(e, 1000);
  // A remaining wait in milliseconds, not a point in time; -1 stands for no repeat to wait for.
  EXPECT_EQ(m.AutoDue(1000), m.AutoDelayMs);
  EXPECT_FALSE(m.Auto(e, 1000 + m.AutoDelayMs - 1));
  ASSERT_TRUE(m.Auto(e, 1000 + m.AutoDelayMs));
  EXPECT_EQ(e.What, evMouseAuto);
  EXPECT_EQ(e.Mouse.Where, (TPoint{7, 8}));
  EXPECT_EQ(e.Mouse.Buttons, mbLeftButton);
  int64_t t = 1000 + m.AutoDelayMs;
  EXPECT_EQ(m.AutoDue(t), m.AutoRepeatMs);
  m.OtherInput(t + 50);  // a key meanwhile postpones the next one
  // The key at t + 50 restarted the interval, so the repeat once due at t + AutoRepeatMs comes 50
  // ms later.
  EXPECT_FALSE(m.Auto(e, t + m.AutoRepeatMs));
  EXPECT_TRUE(m.Auto(e, t + 50 + m.AutoRepeatMs));
  e = Report(evMouseUp, {7, 8}, mbLeftButton);
  m.Translate(e, t + 200);
  EXPECT_EQ(m.AutoDue(t + 10000), -1);
  EXPECT_FALSE(m.Auto(e, t + 10000));
}

}  // namespace
