/*
 * Checks how a text is laid out in rows of a given width: line ends, centring, wrapping at blanks
 * and cutting of long words. The layout function is called directly and returns rows padded with
 * blanks to the full width, so no screen or program is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/controls/static_text.h"

namespace {

using Rows = std::vector<std::string>;

// For example, centred "one two three" at width 9 breaks after "two". The 7 characters get one
// blank on each side, the 5 of "three" get two.
TEST(StaticTextLayout, BreaksCentresAndWrapsLines) {
  struct {
    const char* Name;
    std::string Text;
    int Width;
    Rows Expected;
  } cases[] = {
      {"plain", "abc", 6, {"abc   "}},
      {"line ends", "ab\rcd", 4, {"ab  ", "cd  "}},
      {"CR LF is one end", "ab\r\ncd", 4, {"ab  ", "cd  "}},
      {"empty line kept", "a\r\rb", 3, {"a  ", "   ", "b  "}},
      {"final line end adds no row", "ab\r", 4, {"ab  "}},
      {"centred", "\x03" "ab", 6, {"  ab  "}},
      {"centring ends at the line end", "\x03" "ab\rcd", 6, {"  ab  ", "cd    "}},
      {"wrap at a blank", "one two three", 8, {"one two ", "three   "}},
      {"wrapped rows stay centred", "\x03" "one two three", 9, {" one two ", "  three  "}},
      {"blanks at the wrap are dropped", "aaa   bbb", 4, {"aaa ", "bbb "}},
      {"word longer than the row is cut", "abcdefgh", 3, {"abc", "def", "gh "}},
      {"leading blanks kept", "  ab", 5, {"  ab "}},
      {"exact fit", "abcd", 4, {"abcd"}},
  };
  for (auto& c : cases) EXPECT_EQ(LayoutStaticText(c.Text, c.Width), c.Expected) << c.Name;
}

TEST(StaticTextLayout, LongTextIsNotCut) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "word ";
  Rows rows = LayoutStaticText(text, 30);
  std::string joined;
  for (auto& r : rows) joined += r;
  size_t words = 0;
  // The search goes on one character after each hit, so it counts every "word" in the joined rows.
  for (size_t p = joined.find("word"); p != std::string::npos; p = joined.find("word", p + 1)) ++words;
  EXPECT_EQ(words, 60u);
  // A width of zero leaves no room for any character; the result is no rows at all.
  EXPECT_TRUE(LayoutStaticText("abc", 0).empty());
}

}  // namespace
