/*
 * Checks that padding marks such as $<5> are removed, both from literal strings and from a loaded
 * terminal entry, while text that only resembles a mark stays.
 */
#include "tui/driver/terminfo.h"

#include <gtest/gtest.h>

#include "escapes.h"

namespace {

TEST(Terminfo, PaddingIsNeverSent) {
  struct TCase {
    const char* In;
    const char* Out;
  };
  const TCase cases[] = {
      {"\x1b[%i%p1%d;%p2%dH$<5>", "\x1b[%i%p1%d;%p2%dH"},  // vt100 cup
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
      {"$<2*>\x1b[K$<3/>", "\x1b[K"},
      {"\x1b[m\x0f$<2.5*/>", "\x1b[m\x0f"},
      {"$<.5>x", "x"},
      // Not padding: kept as text.
      {"$5", "$5"},
      {"$<x>", "$<x>"},
      {"$<5", "$<5"},
      {"a$", "a$"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Show(TerminfoStripPadding(c.In)), Show(c.Out)) << Show(c.In);
}

TEST(Terminfo, Vt100StringsComeWithoutPadding) {
  std::string why;
  // A system may have no vt100 entry, which is no failure of the code under test.
  if (!TerminfoLoad("vt100", -1, why)) GTEST_SKIP() << why;
  std::string cup = TerminfoString("cup");
  EXPECT_EQ(cup.find("$<"), std::string::npos) << Show(cup);
  // TerminfoParam takes positions from zero and %i adds one to each, so 4 and 9 become 5 and 10.
  EXPECT_EQ(Show(TerminfoParam(cup, 4, 9)), Show("\x1b[5;10H"));
  EXPECT_EQ(Show(TerminfoString("clear")), Show("\x1b[H\x1b[J"));
}

}  // namespace
