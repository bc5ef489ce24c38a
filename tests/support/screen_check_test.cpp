// The screen checks the other tests use: they must fail on any differing cell, and say
// where.
#include "support/screen.h"
#include "support/screen_colours.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Two rows of six cells: a frame corner and line in CP437, text, blanks at the end; the
// frame grey and active, "ab" a selected input line, "cd" a label with its hot letter.
const TScreenShot Frame{{"\xC9\xCD" "ab  ", "  cd  "},
                        {"\x7F\x7F\x2F\x2F\x70\x70", "\x70\x70\x70\x7E\x70\x70"}};
// The letters cover the four attributes used in Frame: F is 0x7F, P is 0x2F, l is 0x70 and h is
// 0x7E in a grey window.
const TColourKey Grey{wpGrayWindow, {{'F', crFrameActive}, {'P', crInputSelected}, {'l', crLabelNormal},
                                     {'h', crLabelShortcut}}};

TEST(ScreenCheck, PictureMatchesWithBlanksAtRowEndsLeftOut) {
  ExpectScreen(Frame, R"(
╔═ab
  cd)");
  // The right and bottom edges of a TRect are exclusive, so this cuts columns 2 and 3 out of rows
  // 0 and 1.
  ExpectScreen(Frame, TRect(2, 0, 4, 2), R"(
ab
cd)");
  EXPECT_TRUE(Shows(Frame, "═ab"));
  EXPECT_FALSE(Shows(Frame, "abc"));
}

// EXPECT_NONFATAL_FAILURE wants exactly one failure, with Says somewhere in its message. Row
// numbers in the messages are screen rows counted from Area.A.Y, and a row that only one side has
// is marked with '!' as well. "columns 1..5" comes from an area of 1 to 6, printed with its last
// column included.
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
  ExpectSameScreen(Frame, Frame);
  TScreenShot changed = Frame;
  // Only the text changes and the attributes stay equal, so ExpectSameScreen reports one failure,
  // the one from the text comparison.
  changed.Rows[1][2] = 'C';
  EXPECT_NONFATAL_FAILURE(ExpectSameScreen(changed, Frame), "!  1|  Cd");
  TScreenShot recoloured = Frame;
  // Here the text still matches, so the single failure comes from the attribute comparison, which
  // names the cell as (column, row).
  recoloured.Attrs[0][2] = '\x1F';
  EXPECT_NONFATAL_FAILURE(ExpectSameScreen(recoloured, Frame), "(2, 0) was 0x2F, is 0x1F");
}

TEST(ScreenCheck, ColoursMatchWhereTheyAreChecked) {
  // Row 0 holds 7F 7F 2F 2F 70 70, which reads FFPPll; row 1 has its only 7E at column 3, hence
  // lllhll.
  ExpectColours(Frame, TRect(0, 0, 6, 2), Grey, R"(
FFPPll
lllhll)");
  // Blanks and dots are not checked; the rest of a short row neither.
  ExpectColours(Frame, TRect(0, 0, 6, 2), Grey, "\nF. P\n   h");
  // This overload checks text and colours of the same area: columns 2 and 3 are 2F 2F in row 0 and
  // 70 7E in row 1.
  ExpectScreen(Frame, TRect(2, 0, 4, 2), "\nab\ncd", Grey, "\nPP\nlh");
}

// A picture that does not fit its key or area fails in PictureFaults, before any cell is compared;
// DiffColours needs that, as it takes one picture row for each row of the area and looks up each
// checked letter. The other cases reach the cells. In "FP" the second cell is drawn 0x7F where P
// wants 0x2F, so the actual row prints as FF.
TEST(ScreenCheck, EveryKindOfColourDifferenceFails) {
  // The same letters looked up in the blue column: F then expects 0x1F, while Frame holds 0x7F.
  const TColourKey blue{wpBlueWindow, Grey.Letters};
  // Find returns the first F, so the second entry is not the one found for its own letter, and
  // that is how the duplicate is noticed.
  const TColourKey twice{wpGrayWindow, {{'F', crFrameActive}, {'F', crFramePassive}}};
  struct {
    const char* Name;
    TScreenShot Shot;
    // A reference, so the keys must outlive the table; Grey, blue and twice all do.
    const TColourKey& Key;
    TRect Area;
    const char* Picture;
    const char* Says;
  } cases[] = {
      {"one cell", Frame, Grey, TRect(0, 0, 6, 2), "\nFFPPll\nllllll", "(3, 1) should be l crLabelNormal, is 0x7E"},
      {"a role of the same colour elsewhere", Frame, Grey, TRect(0, 0, 2, 1), "\nFP", "!  0|FF"},
      {"another palette", Frame, blue, TRect(0, 0, 2, 1), "\nFF", "should be F crFrameActive, is 0x7F"},
      {"a row missing from the picture", Frame, Grey, TRect(0, 0, 6, 2), "\nFFPPll", "has 1 rows, the area 2"},
      {"a row wider than the area", Frame, Grey, TRect(0, 0, 2, 2), "\nFFP\nll", "row 0 is wider than the area"},
      {"a letter not in the key", Frame, Grey, TRect(0, 0, 2, 1), "\nFx", "letter 'x' is not in the key"},
      {"a letter twice in the key", Frame, twice, TRect(0, 0, 2, 1), "\nFF", "letter 'F' stands for two roles"},
      {"the area off the screen", Frame, Grey, TRect(5, 1, 7, 2), "\nll", "(6, 1) should be l crLabelNormal, is off"},
      {"no colours taken", TScreenShot{Frame.Rows, {}}, Grey, TRect(0, 0, 6, 2), "\nFF", "no colours were taken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_NONFATAL_FAILURE(ExpectColours(c.Shot, c.Area, c.Key, c.Picture), c.Says);
  }
}

// Masked works on its own copy of the shot, so s keeps its text for the second comparison. Equal
// lengths are required because a shorter or longer mask would shift the cells after it.
TEST(ScreenCheck, MaskReplacesEveryRunOfTheSameLength) {
  TScreenShot s{{"/tmp/x-a1B2/f /tmp/x-a1B2/"}};
  EXPECT_EQ(Masked(s, "a1B2", "XXXX").Rows[0], "/tmp/x-XXXX/f /tmp/x-XXXX/");
  EXPECT_EQ(Masked(s, "a1B2", "XX").Rows[0], s.Rows[0]) << "a mask of another length changes nothing";
}

}  // namespace
