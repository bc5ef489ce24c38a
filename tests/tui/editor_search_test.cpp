// The search's candidate scan (first and last characters sixteen places at a time, either
// case) against a plain search of the same text, with the gap and the cursor anywhere.
#include <gtest/gtest.h>

#include <string>

#include "tui/editor_fixture.h"

namespace {

// Upper case: ASCII's, and code page 437's accented letters that have both forms; others
// (0x83, a with circumflex, has no capital there) stay.
char Fold(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  switch (static_cast<unsigned char>(c)) {
    case 0x87: return '\x80';  // c cedilla
    case 0x81: return '\x9A';  // u diaeresis
    case 0x82: return '\x90';  // e acute
    case 0x84: return '\x8E';  // a diaeresis
    case 0x86: return '\x8F';  // a ring
    case 0x91: return '\x92';  // ae
    case 0x94: return '\x99';  // o diaeresis
    case 0xA4: return '\xA5';  // n tilde
    default: return c;
  }
}

// Where a search from `from` finds s: the first place at or after it.
size_t PlainFind(const std::string& t, const std::string& s, size_t from, bool exact) {
  for (size_t p = from; p + s.size() <= t.size(); ++p) {
    size_t i = 0;
    while (i < s.size() && (exact ? t[p + i] == s[i] : Fold(t[p + i]) == Fold(s[i]))) ++i;
    if (i == s.size()) return p;
  }
  return std::string::npos;
}

TEST(EditorSearch, FindsWhatAPlainSearchFindsWithTheGapAndCursorAnywhere) {
  uint32_t seed = 99;
  auto next = [&] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
  const char letters[] = "aAbBeE \n\t-\x82\x90\xA4\xA5\x83\x87\x80";
  for (int round = 0; round < 400; ++round) {
    // Few letters, so that first and last letters meet often and matches are many.
    std::string text;
    size_t len = 1 + next() % 300;
    for (size_t i = 0; i < len; ++i) text += letters[next() % (sizeof letters - 1)];
    size_t from = next() % text.size(), n = 1 + next() % 6;
    std::string find = text.substr(from, n);
    if (next() % 3 == 0) find[next() % find.size()] = letters[next() % (sizeof letters - 1)];
    if (next() % 2 == 0) for (char& c : find) c = next() % 2 ? Fold(c) : c;
    bool exact = next() % 3 == 0;
    TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
    e.SetEditorText(text);
    e.MoveGap(static_cast<TBufPos>(next() % (text.size() + 1)));
    auto cur = static_cast<TBufPos>(next() % (text.size() + 1));
    e.SetCurPtr(cur, false);
    bool found = e.Search(find, exact ? efCaseSensitive : 0);
    size_t want = PlainFind(text, find, cur, exact);
    ASSERT_EQ(found, want != std::string::npos) << "round " << round;
    if (found) {
      EXPECT_EQ(e.SelStart, want) << "round " << round;
      EXPECT_EQ(e.SelEnd, want + find.size()) << "round " << round;
    } else {
      EXPECT_EQ(e.CurPtr, cur) << "round " << round;
    }
  }
}

// Every pair code page 437 has, each way, as Find and Replace use the search.
TEST(EditorSearch, IgnoresTheCaseOfAccentedLetters) {
  const unsigned char pairs[][2] = {{0x82, 0x90}, {0x84, 0x8E}, {0x87, 0x80}, {0xA4, 0xA5},
                                    {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0x81, 0x9A}};
  for (const auto& p : pairs)
    for (int way = 0; way < 2; ++way) {
      const char inText = static_cast<char>(p[way]), inFind = static_cast<char>(p[1 - way]);
      const std::string text = std::string("x caf") + inText + " y", find = std::string("CAF") + inFind;
      TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
      e.SetEditorText(text);
      EXPECT_TRUE(e.Search(find, 0)) << int(p[way]);
      EXPECT_EQ(e.SelStart, 2u) << int(p[way]);
      e.SetCurPtr(0, false);
      EXPECT_FALSE(e.Search(find, efCaseSensitive)) << int(p[way]);
    }
}

}  // namespace
