// Text from outside cleaned on its way to a terminal.
#include "base/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/locale.h"

namespace {

struct TCase {
  const char* Name;
  // A std::string rather than a C string, so that a row can hold a NUL: "a\x7f" "b\0c" is passed
  // with its length, 5.
  std::string In;
  bool Utf8;
  bool KeepLineFeeds;
  std::string Out;
};

TEST(CleanForTerminal, EveryControlBecomesAQuestionMark) {
  // Literals are split after some hex escapes because \x takes every hex digit that follows:
  // "\x07" "b" unsplit would be a single escape.
  const TCase cases[] = {
    {"plain text", "ZRK.REP", true, false, "ZRK.REP"},
    {"title and clear screen", "a\x1b]0;owned\x07" "b\x1b[2Jc", true, false, "a?]0;owned?b?[2Jc"},
    {"line ends and tab in a name", "a\nb\rc\td", true, false, "a?b?c?d"},
    {"a message keeps its line feeds", "line 1\nline 2\r\n", true, true, "line 1\nline 2?\n"},
    {"DEL and NUL", std::string("a\x7f" "b\0c", 5), true, false, "a?b?c"},
    {"UTF-8 letters", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x81", true, false, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x81"},
    {"no-break space is a character", "a\xc2\xa0" "b", true, false, "a\xc2\xa0" "b"},
    {"C1 CSI as UTF-8", "\xc2\x9b" "31m", true, false, "?31m"},
    {"C1 NEL and OSC as UTF-8", "a\xc2\x85" "b\xc2\x9d" "c", true, false, "a?b?c"},
    {"a lone C1 byte under UTF-8", "a\x9b" "2J", true, false, "a?2J"},
    {"a cut character", "a\xe2\x82", true, false, "a??"},
    {"an overlong CSI", "\xc0\x9b" "2J", true, false, "??2J"},
    {"a surrogate", "\xed\xa0\x80", true, false, "???"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", true, false, "????"},
    {"8-bit: C1 bytes", "a\x9b" "2J\x85", false, false, "a?2J?"},
    {"8-bit: Latin-1 letters kept", "caf\xe9 \xa0", false, false, "caf\xe9 \xa0"},
    {"8-bit: UTF-8 of C1 loses its second byte", "\xc2\x9b", false, false, "\xc2?"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CleanForTerminal(c.In, c.Utf8, c.KeepLineFeeds), c.Out);
    // Source and destination are the same buffer here; the result is never longer than the input,
    // and the returned length cuts off the rest.
    std::string inPlace = c.In;
    inPlace.resize(CleanTerminalBytes(inPlace.data(), inPlace.size(), inPlace.data(), c.Utf8, c.KeepLineFeeds));
    EXPECT_EQ(inPlace, c.Out);
  }
}

TEST(CleanForTerminal, FollowsTheLocale) {
  {
    TLocale l("C.UTF-8");
    EXPECT_EQ(CleanForTerminal("\xc3\xa9\x9b\x1b"), "\xc3\xa9??");
  }
  {
    TLocale l("C");
    // C3 and A9 stay here as two separate bytes above the C1 range, not as one character.
    EXPECT_EQ(CleanForTerminal("\xc3\xa9\x9b\x1b"), "\xc3\xa9??");
    EXPECT_EQ(CleanForTerminal("\xc2\x9b\n", true), "\xc2?\n");
  }
}

}  // namespace
