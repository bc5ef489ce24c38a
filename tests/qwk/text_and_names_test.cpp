/*
 * Table-driven checks of the small helpers behind QWK packets: text conversion in place,
 * fixed-width formatting, date and time stamps, packet names and file lookup that ignores case.
 * The stamps read a clock shared by the whole process, which their test replaces and then resets.
 * The file lookups work on real entries in a scratch directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qwk/files/file_names.h"
#include "qwk/record/format_str.h"
#include "support/results.h"
#include "qwk/record/qwk_text.h"
#include "qwk/record/stamps.h"
#include "qwk_fixture.h"

namespace {
using namespace qwk_test;

// The zeroed buffer supplies the terminator. Text may be at most 62 bytes, which leaves room for
// an added line end and the final zero.
std::string Converted(const std::string& text) {
  char buf[64] = {};
  std::memcpy(buf, text.data(), text.size());
  return std::string(ToQwkText(buf));
}

// CR becomes a blank and LF becomes 0xE3, so a CR LF pair keeps its length and the text grows by
// one byte at most.
TEST(ToQwkText, ConvertsLineEndsAndEndsInE3) {
  const std::string e3(1, QwkLineEnd);
  struct TCase { std::string In, Out; } cases[] = {
      {"AB\r\nCD", "AB " + e3 + "CD" + e3},
      {"AB" + e3, "AB" + e3},             // already ends in 0xE3: nothing appended
      {"", e3},                           // empty text: a single 0xE3
      {"X\r\n", "X " + e3},               // CR LF at the end: nothing appended
      {"a\rb\nc", "a b" + e3 + "c" + e3},  // lone CR and LF are converted too
      {"\t\x01\xFF", "\t\x01\xFF" + e3},    // other bytes unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(Converted(c.In), c.Out) << "input: " << c.In;
}

TEST(ReplaceChar, ReplacesUpToTheTerminator) {
  char buf[] = "a-b-c\0-d";
  ReplaceChar(buf, '-', '+');
  EXPECT_STREQ(buf, "a+b+c");
  // Index 5 holds the embedded terminator, so this hyphen lies just past it.
  EXPECT_EQ(buf[6], '-');
}

// Unlike in printf, a width also cuts: 1999 under %02d leaves 99, and a missing argument prints as
// nothing.
TEST(FormatStr, WidthsFlagsAndConversions) {
  EXPECT_EQ(FormatStr("%02d-%02d-%02d", {3, 5, 124}), "03-05-24");  // 124: rightmost digits
  EXPECT_EQ(FormatStr("%02d:%02d", {0, 0}), "00:00");
  EXPECT_EQ(FormatStr("%02d", {1999}), "99");
  EXPECT_EQ(FormatStr("%5d|%-5d|%05d", {42, 42, 42}), "   42|42   |00042");
  EXPECT_EQ(FormatStr(" -oC %s.REP  %s.MSG", {"ZRK", "ZRK"}), " -oC ZRK.REP  ZRK.MSG");
  EXPECT_EQ(FormatStr("%c%%%s", {'x', "y"}), "x%y");
  EXPECT_EQ(FormatStr("%3s", {"abcdef"}), "def");
  EXPECT_EQ(FormatStr("%d and %s", {-7}), "-7 and ");
}

TEST(Stamps, FollowTheInjectedClock) {
  struct TCase { TStampTime At; const char* Date; const char* Time; } cases[] = {
      {{2024, 3, 5, 9, 7}, "03-05-24", "09:07"},
      {{1999, 12, 31, 23, 59}, "12-31-99", "23:59"},
      {{2000, 1, 1, 0, 0}, "01-01-00", "00:00"},
  };
  for (const auto& c : cases) {
    SetStampClock([&] { return c.At; });
    EXPECT_EQ(DateStamp().Str(), c.Date);
    EXPECT_EQ(TimeStamp().Str(), c.Time);
  }
  // With no injected clock the values are unknown, so only the shape is checked.
  SetStampClock(nullptr);
  EXPECT_EQ(DateStamp().Length(), 8u);
  EXPECT_EQ(TimeStamp().Str()[2], ':');
}

// One to eight ASCII letters, digits, '_' or '-' pass, but no leading '-', which a command line
// would read as an option.
TEST(QwkName, OnlySafeNamesAreAccepted) {
  for (const char* ok : {"ZRK", "zrk", "A", "ABCDEFGH", "Z_R-K9", "a-"}) EXPECT_TRUE(IsSafeQwkName(ok)) << ok;
  for (const char* bad : {"", "ABCDEFGHI", "-TT=cmd", "-", "A B", "../X", "X/Y", "Z*", "Z.RK", "Z;K", "Ä"})
    EXPECT_FALSE(IsSafeQwkName(bad)) << bad;
  const TResult failed = CheckQwkName("-TT=cmd");
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.Reason().find("-TT=cmd"), std::string::npos);
}

class FileNames : public TQwkDirTest {};

TEST_F(FileNames, MatchWhateverTheCase) {
  WriteFile("zrk.rep", std::string(300, 'x'));
  mkdir("Other.Dir", 0755);
  EXPECT_TRUE(FileExists("ZRK.REP"));
  EXPECT_TRUE(FileExists("Zrk.Rep"));
  EXPECT_EQ(FileSizeOf("ZRK.REP"), 300u);
  EXPECT_EQ(*FindEntry("ZRK.REP"), "zrk.rep");
  EXPECT_TRUE(FileExists("OTHER.DIR"));   // a directory counts as found ...
  EXPECT_EQ(FileSizeOf("OTHER.DIR"), 0u);  // ... with size 0
  EXPECT_FALSE(FileExists("ZRK.MSG"));
  EXPECT_EQ(FileSizeOf("ZRK.MSG"), 0u);
  EXPECT_EQ(*FindEntry(Dir + "/ZRK.rep"), Dir + "/zrk.rep");
}

TEST_F(FileNames, ExactSpellingWinsOverOtherCases) {
  WriteFile("zrk.msg", "a");
  WriteFile("ZRK.MSG", "bb");
  EXPECT_EQ(*FindEntry("zrk.msg"), "zrk.msg");
  EXPECT_EQ(*FindEntry("ZRK.MSG"), "ZRK.MSG");
  // 'Z' (0x5A) sorts before 'z' (0x7A).
  EXPECT_EQ(*FindEntry("Zrk.msg"), "ZRK.MSG");  // else the first in byte order
}
}  // namespace
