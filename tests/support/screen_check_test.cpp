// The screen checks the other tests use: they must fail on any differing cell, and say
// where.
#include "support/screen.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Two rows of six cells: a frame corner and line in CP437, text, blanks at the end.
const TScreenShot Frame{{"\xC9\xCD" "ab  ", "  cd  "}};

TEST(ScreenCheck, PictureMatchesWithBlanksAtRowEndsLeftOut) {
  ExpectScreen(Frame, R"(
╔═ab
  cd)");
  ExpectScreen(Frame, TRect(2, 0, 4, 2), R"(
ab
cd)");
  EXPECT_TRUE(Shows(Frame, "═ab"));
  EXPECT_FALSE(Shows(Frame, "abc"));
}

TEST(ScreenCheck, EveryKindOfDifferenceFails) {
  struct {
    const char* Name;
    TScreenShot Shot;
    TRect Area;
    const char* Picture;
    const char* Says;
  } cases[] = {
      {"one cell", Frame, TRect(0, 0, 6, 2), "\n╔═ab\n  cx", "!  1|  cx"},
      {"a blank where the picture has text", Frame, TRect(0, 0, 6, 2), "\n╔═ab x\n  cd", "!  0|╔═ab x"},
      {"a row missing from the picture", Frame, TRect(0, 0, 6, 2), "\n╔═ab", "!  1|  cd"},
      {"a row too many", Frame, TRect(0, 0, 6, 2), "\n╔═ab\n  cd\nmore", "!  2|more"},
      {"the area shifted", Frame, TRect(1, 0, 6, 2), "\n╔═ab\n  cd", "columns 1..5"},
      {"nothing taken", TScreenShot{}, TRect(0, 0, 6, 2), "\n╔═ab\n  cd", "no screen was taken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_NONFATAL_FAILURE(ExpectScreen(c.Shot, c.Area, c.Picture), c.Says);
  }
}

TEST(ScreenCheck, LaterScreenComparesWithAnEarlierShot) {
  ExpectScreen(Frame, Picture(Frame));
  TScreenShot changed = Frame;
  changed.Rows[1][2] = 'C';
  EXPECT_NONFATAL_FAILURE(ExpectScreen(changed, Picture(Frame)), "!  1|  Cd");
}

TEST(ScreenCheck, MaskReplacesEveryRunOfTheSameLength) {
  TScreenShot s{{"/tmp/x-a1B2/f /tmp/x-a1B2/"}};
  EXPECT_EQ(Masked(s, "a1B2", "XXXX").Rows[0], "/tmp/x-XXXX/f /tmp/x-XXXX/");
  EXPECT_EQ(Masked(s, "a1B2", "XX").Rows[0], s.Rows[0]) << "a mask of another length changes nothing";
}

}  // namespace
