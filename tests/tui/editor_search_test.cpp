// The search's candidate scan (first and last characters sixteen places at a time, either
// case) against a plain search of the same text, with the gap and the cursor anywhere.
#include <gtest/gtest.h>

#include <string>

#include "tui/editor_fixture.h"

namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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
  const char letters[] = "aAbBeE \n\t-";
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

}  // namespace
