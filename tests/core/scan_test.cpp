/*
 * Tests the small readers that a listing scan is built from. ReadEditorLine copies one line out of
 * the gap buffer into a character array and moves a position past it. The others work on such
 * zero-terminated text: they skip or trim blanks, match a key, cut off a token, or do several of
 * these to store a key's value. Those that take a cursor move it through the line, so the next
 * call goes on where the last one stopped.
 */
#include "core/scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One ReadEditorLine call after another from Pos 0; each case lists the expected
// (line, Pos) pairs. The gap sits in the middle of the text, which BufChar must hide.
struct TReadCase {
  const char* Name;
  std::string Text;
  // Counts the terminator too: 256 gives lines of up to 255 characters.
  uint16_t Capacity;
  std::vector<std::pair<std::string, uint16_t>> Reads;
};

TEST(ReadEditorLine, ReadsLineByLine) {
  const std::string Long300(300, 'a');
  const std::string Exact255(255, 'b');
  // A full buffer ends the read before the line end is looked at. So 255 characters and CR LF give
  // two reads: the text with the position at 255, then an empty line with it at 257. With 300
  // characters the second piece holds 45 and takes the line end along, 255 + 45 + 2 = 302.
  const std::vector<TReadCase> Cases = {
      {"crlf lines", "ab\r\ncd\r\n", 256, {{"ab", 4}, {"cd", 8}}},
      {"last line without line end", "ab\r\ncd", 256, {{"ab", 4}, {"cd", 6}}},
      {"empty line", "\r\nx", 256, {{"", 2}, {"x", 3}}},
      {"lone LF ends a line", "ab\ncd", 256, {{"ab", 3}, {"cd", 5}}},
      {"CR inside a line is dropped", "ab\rcd\r\n", 256, {{"abcd", 7}}},
      {"300 characters in two pieces", Long300 + "\r\nz", 256,
       {{std::string(255, 'a'), 255}, {std::string(45, 'a'), 302}, {"z", 303}}},
      {"exactly 255 characters", Exact255 + "\r\nz", 256, {{Exact255, 255}, {"", 257}, {"z", 258}}},
      {"capacity 2 keeps one character", "abc\r\n", 2, {{"a", 1}, {"b", 2}, {"c", 3}, {"", 5}}},
      {"CR does not count against the capacity", "\r\r\rab", 2, {{"a", 4}, {"b", 5}}},
  };
  for (const TReadCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TGapBuffer Editor;
    ASSERT_TRUE(Editor.SetText(c.Text));
    Editor.MoveGap(static_cast<TBufPos>(c.Text.size() / 2));
    TBufPos Pos = 0;
    for (const auto& [Line, PosAfter] : c.Reads) {
      char Buf[256];
      // Filled so that a missing terminator shows as extra characters in the comparison.
      std::memset(Buf, 'Z', sizeof Buf);
      ReadEditorLine(Editor, Pos, Buf, c.Capacity);
      EXPECT_EQ(std::string(Buf), Line);
      EXPECT_EQ(Pos, PosAfter);
    }
    EXPECT_EQ(Pos, Editor.BufLen);
  }
}

// When nothing is read the buffer keeps its old content, so a caller has to compare the position
// with BufLen to know whether it got a line.
TEST(ReadEditorLine, LeavesBufferAndPosAloneWhenNothingToRead) {
  struct TCase {
    const char* Name;
    TBufPos Pos;
    uint16_t Capacity;
  };
  for (const TCase& c : {TCase{"at the end", 3, 256}, TCase{"past the end", 9, 256},
                         TCase{"capacity 0", 0, 0}}) {
    SCOPED_TRACE(c.Name);
    TGapBuffer Editor;
    ASSERT_TRUE(Editor.SetText("abc"));
    char Buf[4] = {'Z', 'Z', 'Z', 0};
    TBufPos Pos = c.Pos;
    ReadEditorLine(Editor, Pos, Buf, c.Capacity);
    EXPECT_STREQ(Buf, "ZZZ");
    EXPECT_EQ(Pos, c.Pos);
  }
}

// One byte has room for the terminator alone, so the line is empty and the position stays at 0. A
// loop that reads until the end of the text needs a capacity of at least 2 to get on.
TEST(ReadEditorLine, CapacityOneNeverWritesPastTheTerminator) {
  TGapBuffer Editor;
  ASSERT_TRUE(Editor.SetText("abc"));
  char Buf[2] = {'Z', 'Z'};
  TBufPos Pos = 0;
  ReadEditorLine(Editor, Pos, Buf, 1);
  EXPECT_EQ(Buf[0], 0);
  EXPECT_EQ(Buf[1], 'Z');
  EXPECT_EQ(Pos, 0);
}

TEST(StrSkipBlanks, CountsSpacesAndTabs) {
  const std::vector<std::pair<const char*, uint16_t>> Cases = {
      {"", 0}, {"x", 0}, {"  x", 2}, {"\t \tx ", 3}, {" \t ", 3}, {"\nx", 0}};
  for (const auto& [Text, Count] : Cases) EXPECT_EQ(StrSkipBlanks(Text), Count) << '"' << Text << '"';
}

// Blanks in front and inside stay, and a CR does not count as blank.
TEST(StrTrimRight, CutsTrailingSpacesAndTabsInPlace) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"", ""}, {" \t \t", ""}, {"ab \t ", "ab"}, {"a b", "a b"}, {" ab", " ab"}, {"ab\r", "ab\r"}};
  for (const auto& [Text, Expected] : Cases) {
    std::string Buf = Text;
    StrTrimRight(Buf.data());
    EXPECT_EQ(std::string(Buf.c_str()), Expected) << '"' << Text << '"';
    if (Expected.size() < Text.size()) {
      // The cut is a zero written into the text itself, at its new end.
      EXPECT_EQ(Buf[Expected.size()], 0);
    }
  }
}

// The zero-terminated scanner counts the tab as blank; the trims of length-prefixed
// strings do not.
TEST(Trims, TabIsBlankOnlyForTheZeroTerminatedScanner) {
  char Tab[] = "\t";
  StrTrimRight(Tab);
  EXPECT_STREQ(Tab, "");
  EXPECT_EQ(RTrimLength(PString<10>("\t")), 1);
  EXPECT_EQ(RTrimLength(PString<10>("   ")), 0);
  // The trim stops at the tab, the first character from the right that is not a space.
  EXPECT_EQ(RTrim(PString<10>("a\t  ")).Str(), "a\t");
}

TEST(StrMatchKey, MatchesAtTheStartOnlyAndMovesTheCursorOnSuccess) {
  struct TCase {
    const char* Key;
    const char* Text;
    bool CaseSensitive;
    bool Match;
    const char* Rest;  // text at the cursor afterwards
  };
  // The match needs the whole key, colon included, but no blank behind it. On success the cursor
  // moves by the key's length, so four of seven hyphens leave "---x"; on failure it stays put.
  const std::vector<TCase> Cases = {
      {"MODERATOR:", "moderator: x", false, true, " x"},
      {"MODERATOR:", "moderator: x", true, false, "moderator: x"},
      {"MODERATOR:", "MODERATOR: x", true, true, " x"},
      {"MODERATOR:", "MODERATOR", false, false, "MODERATOR"},
      {"MODERATOR:", "MODERATORS: x", false, false, "MODERATORS: x"},
      {"MODERATOR:", "MODERATOR:", false, true, ""},
      {"MODERATOR:", " MODERATOR:", false, false, " MODERATOR:"},
      {"HOST:", "Host: x", false, true, " x"},
      {"----", "-------x", false, true, "---x"},
      {"----", "---", false, false, "---"},
      {"----", "", false, false, ""},
      // Only a-z fold: '@' (0x40) and '`' (0x60) differ by the same bit as A/a.
      {"@", "`", false, false, "`"},
      {"\xC4", "\xE4", false, false, "\xE4"},
      {"", "abc", false, true, "abc"},
  };
  for (const TCase& c : Cases) {
    std::string Buf = c.Text;
    char* Cursor = Buf.data();
    EXPECT_EQ(StrMatchKey(c.Key, Cursor, c.CaseSensitive), c.Match) << c.Key << " on " << c.Text;
    EXPECT_STREQ(Cursor, c.Rest) << c.Key << " on " << c.Text;
  }
}

// Leading blanks are skipped, then the token ends at its separator. Of the two blanks behind "ABC"
// only the first is taken, so " Name" is left for the caller.
TEST(StrNextToken, ConsumesExactlyOneSeparator) {
  char Line[] = "  12.\tABC  Name";
  char* Cursor = Line;
  EXPECT_STREQ(StrNextToken(Cursor), "12.");
  EXPECT_STREQ(Cursor, "ABC  Name");
  EXPECT_STREQ(StrNextToken(Cursor), "ABC");
  EXPECT_STREQ(Cursor, " Name");
  EXPECT_STREQ(StrNextToken(Cursor), "Name");
  EXPECT_STREQ(Cursor, "");
  char* End = Cursor;
  // At the terminator each further call gives an empty token and does not move, so parts that a
  // line lacks come out empty.
  EXPECT_STREQ(StrNextToken(Cursor), "");
  EXPECT_EQ(Cursor, End);
}

TEST(StrNextToken, BlankOnlyTextGivesAnEmptyTokenAtTheTerminator) {
  char Line[] = " \t ";
  char* Cursor = Line;
  char* Token = StrNextToken(Cursor);
  EXPECT_STREQ(Token, "");
  EXPECT_EQ(Cursor, Line + 3);
}

TEST(TakeKeyValue, StoresTheTrimmedRestOfTheLine) {
  struct TCase {
    const char* Line;
    const char* Key;
    uint16_t MaxLen;
    bool Match;
    const char* Value;  // value afterwards; it starts as "old"
    const char* Rest;   // text at the cursor afterwards
  };
  // Blanks before the key, behind it and at the end of the line are dropped, and case does not
  // matter. MaxLen cuts the stored value alone: with 12, "15 January 94" is stored as "15 January
  // 9" while the cursor still shows all of it.
  const std::vector<TCase> Cases = {
      {"  at bbs:\tSome Board \t", "AT BBS:", 25, true, "Some Board", "Some Board"},
      {"MODERATOR:   Some Name  ", "MODERATOR:", 25, true, "Some Name", "Some Name"},
      {"AT BBS:", "AT BBS:", 25, true, "", ""},
      {"AT BBS: \t ", "AT BBS:", 25, true, "", ""},
      {"Entry Date: 15 January 94", "Entry Date:", 12, true, "15 January 9", "15 January 94"},
      {"Entry Date:x", "ENTRY DATE:", 25, true, "x", "x"},
      // A failed match keeps the value but still moves the cursor over blanks.
      {" \t HOST: x", "MODERATOR:", 25, false, "old", "HOST: x"},
      {"AT  BBS: X", "AT BBS:", 25, false, "old", "AT  BBS: X"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Line);
    std::string Buf = c.Line;
    char* Cursor = Buf.data();
    PString<25> Value("old");
    EXPECT_EQ(TakeKeyValue(Cursor, c.Key, Value, c.MaxLen), c.Match);
    EXPECT_EQ(Value.Str(), c.Value);
    EXPECT_STREQ(Cursor, c.Rest);
  }
}

// The smaller of the two limits counts: MaxLen allows 25 characters, but the string holds 4.
TEST(TakeKeyValue, ValueIsCutToItsCapacity) {
  char Line[] = "MODERATOR: 1234567890";
  char* Cursor = Line;
  PString<4> Value;
  EXPECT_TRUE(TakeKeyValue(Cursor, "MODERATOR:", Value, 25));
  EXPECT_EQ(Value.Str(), "1234");
}

}  // namespace
