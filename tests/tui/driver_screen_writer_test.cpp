#include "tui/driver/screen_writer.h"

#include <gtest/gtest.h>

#include "escapes.h"

#include <regex>
#include <string>
#include <vector>

namespace {

// An 80x25 screen like an editor window: blue text area, an indicator in another
// colour on the bottom frame row.
struct TScreen {
  int W = 80, H = 25;
  std::vector<TScreenCell> Cells = std::vector<TScreenCell>(80 * 25, TScreenCell{' ', 0x1E});
  TScreenFrame Frame() {
    TScreenFrame f;
    f.Width = W;
    f.Height = H;
    f.Cells = Cells.data();
    f.Cursor = Cursor;
    f.CursorVisible = true;
    return f;
  }
  void Put(int x, int y, const std::string& text, TAttr attr) {
    for (size_t i = 0; i < text.size(); ++i)
      Cells[y * W + x + static_cast<int>(i)] = {static_cast<uint8_t>(text[i]), attr};
  }
  TPoint Cursor{10, 5};
};

std::string Render(TScreenWriter& w, TScreen& s) {
  std::string out;
  w.Render(s.Frame(), s.W, s.H, out);
  return out;
}

TEST(ScreenWriter, UnchangedFrameWritesNothing) {
  TScreenWriter w(TTermCaps::Xterm());
  TScreen s;
  s.Put(0, 0, "menu", 0x70);
  EXPECT_FALSE(Render(w, s).empty());
  EXPECT_EQ(Render(w, s), "");
  w.Invalidate();
  EXPECT_FALSE(Render(w, s).empty());
}

TEST(ScreenWriter, FirstFrameClearsAndSkipsTheCommonBlank) {
  TScreenWriter w(TTermCaps::Xterm());
  TScreen s;
  s.Put(3, 2, "Hi", 0x70);
  std::string out = Render(w, s);
  // sgr0, the blank colour, clear; then only the two letters and the cursor. Two line
  // feeds and three blanks in the clear's colour are shorter than a move.
  EXPECT_EQ(Show(out), Show("\x1b(B\x1b[m\x1b[93;44m\x1b[H\x1b[2J\n\n   \x1b[30;47mHi"
                            "\x1b[6;11H\x1b[4 q\x1b[?12l\x1b[?25h"));
}

TEST(ScreenWriter, TypingWithAnIndicatorCostsFewBytes) {
  TScreenWriter w(TTermCaps::Xterm());
  TScreen s;
  s.Put(10, 24, "1:1 ", 0x1F);
  s.Cursor = {0, 5};
  Render(w, s);
  std::string typed = "Thequickbrownfoxjum";  // no blanks: a blank is no change here
  size_t total = 0;
  for (size_t i = 0; i < typed.size(); ++i) {
    s.Put(static_cast<int>(i), 5, std::string(1, typed[i]), 0x1E);
    s.Put(10, 24, "1:" + std::to_string(i + 2), 0x1F);
    s.Cursor = {static_cast<int>(i) + 1, 5};
    std::string out = Render(w, s);
    EXPECT_NE(out.find(typed[i]), std::string::npos) << Show(out);
    total += out.size();
    if (i >= 1 && (i + 2) % 10 != 0) {  // one indicator digit changes
      EXPECT_LE(out.size(), 19u) << i << ": " << Show(out);
    }
  }
  // Steady state: the letter, save the cursor, go to the indicator, its colour, the
  // digit, restore position and colour.
  s.Put(19, 5, "!", 0x1E);
  s.Put(10, 24, "1:21", 0x1F);
  s.Cursor = {20, 5};
  EXPECT_EQ(Show(Render(w, s)), Show("!\x1b" "7\x1b[25;14H\x1b[97m1\x1b" "8"));
  EXPECT_LT(total / typed.size(), 20u);
}

TEST(ScreenWriter, SameColourIndicatorAndShortMoves) {
  TScreenWriter w(TTermCaps::Xterm());
  TScreen s;
  s.Cursor = {4, 3};
  Render(w, s);
  // Two changes on one row with a short unchanged gap: the gap is written again
  // rather than jumped over.
  s.Put(4, 3, "a", 0x1E);
  s.Put(7, 3, "b", 0x1E);
  s.Cursor = {8, 3};
  EXPECT_EQ(Show(Render(w, s)), Show("a  b"));
  // Back to the start of the row: CR is the shortest move.
  s.Put(0, 3, "c", 0x1E);
  s.Cursor = {1, 3};
  EXPECT_EQ(Show(Render(w, s)), Show("\rc"));
}

TEST(ScreenWriter, RepeatsOnlyPrintableAscii) {
  TTermCaps caps = TTermCaps::Xterm();
  TScreenWriter w(caps);
  TScreen s;
  s.Put(0, 1, std::string(80, '='), 0x71);
  s.Put(0, 2, std::string(80, '\xB1'), 0x71);  // a shade: three bytes in UTF-8
  s.Put(0, 3, std::string(80, '\xCD'), 0x71);  // a double line
  std::string out = Render(w, s);
  EXPECT_NE(out.find("=\x1b[79b"), std::string::npos) << Show(out);
  // Terminals (tmux among them) repeat only single-byte characters.
  EXPECT_FALSE(std::regex_search(out, std::regex("[\x80-\xBF]\x1b\\[[0-9]+b"))) << Show(out);
  std::string shades;
  for (int i = 0; i < 80; ++i) shades += "\xE2\x96\x92";
  EXPECT_NE(out.find(shades), std::string::npos) << Show(out);
  // Nor after a line-drawing character of the alternate set.
  caps.Utf8 = false;
  TScreenWriter acs(caps);
  out = Render(acs, s);
  EXPECT_FALSE(std::regex_search(out, std::regex("[aq]\x1b\\[[0-9]+b"))) << Show(out);
  EXPECT_NE(out.find("\x1b(0" + std::string(80, 'a')), std::string::npos) << Show(out);
  EXPECT_NE(out.find(std::string(80, 'q')), std::string::npos) << Show(out);
  caps.Rep = false;
  TScreenWriter plain(caps);
  out = Render(plain, s);
  EXPECT_EQ(out.find("b"), std::string::npos);
}

TEST(ScreenWriter, LastColumnWrapsToTheNextRow) {
  TScreenWriter w(TTermCaps::Xterm());
  TScreen s;
  s.Cursor = {0, 0};
  Render(w, s);
  s.Put(79, 2, "x", 0x1E);
  s.Put(0, 3, "y", 0x1E);
  s.Cursor = {1, 3};
  // The next character after the last column lands at the start of the next row.
  EXPECT_EQ(Show(Render(w, s)), Show("\x1b[3;80Hxy"));
  // Anything else after the last column starts from an absolute move.
  s.Put(79, 5, "x", 0x1E);
  s.Put(3, 6, "y", 0x1E);
  s.Cursor = {4, 6};
  EXPECT_EQ(Show(Render(w, s)), Show("\x1b[6;80Hx\x1b[7;4Hy"));
  // Without automatic margins the cursor stays in the last column.
  TTermCaps caps = TTermCaps::Xterm();
  caps.AutoMargin = false;
  TScreenWriter noAm(caps);
  TScreen t;
  t.Cursor = {0, 0};
  Render(noAm, t);
  t.Put(79, 2, "x", 0x1E);
  t.Put(0, 3, "y", 0x1E);
  t.Cursor = {1, 3};
  EXPECT_EQ(Show(Render(noAm, t)), Show("\x1b[3;80Hx\x1b[4;1Hy"));
}

TEST(ScreenWriter, EightColoursUseBoldForBrightForegrounds) {
  TScreenWriter w(TTermCaps::Xterm(8));
  TScreen s;
  s.Put(0, 0, "A", 0x47);
  s.Put(1, 0, "B", 0x4F);
  std::string out = Render(w, s);
  // The blank colour is bright yellow on blue: bold yellow.
  EXPECT_NE(out.find("\x1b[1;33;44m\x1b[H"), std::string::npos) << Show(out);
  // Bold off needs a reset; on, only the bold.
  EXPECT_NE(out.find("\x1b[0;37;41mA\x1b[1mB"), std::string::npos) << Show(out);
}

TEST(ScreenWriter, MonochromeKeepsSelectionVisible) {
  TTermCaps caps = TTermCaps::Xterm(2);
  caps.SetFg = caps.SetBg = nullptr;
  TScreenWriter w(caps);
  TScreen s;
  for (auto& c : s.Cells) c = {' ', 0x17};
  s.Put(0, 0, "File", 0x70);   // grey menu bar: reverse
  s.Put(4, 0, "Edit", 0x20);   // green selected item: normal video
  s.Put(8, 0, "S", 0x74);      // red hot key on grey: reverse and underlined
  std::string out = Render(w, s);
  EXPECT_NE(out.find("\x1b[7mFile"), std::string::npos) << Show(out);
  EXPECT_NE(out.find("\x1b[0mEdit"), std::string::npos) << Show(out);
  EXPECT_NE(out.find("\x1b[7;4mS"), std::string::npos) << Show(out);
  EXPECT_EQ(out.find("\x1b[3"), std::string::npos) << "no colours: " << Show(out);
}

TEST(ScreenWriter, NonUtf8UsesLineDrawingCharacters) {
  TTermCaps caps = TTermCaps::Xterm();
  caps.Utf8 = false;
  TScreenWriter w(caps);
  TScreen s;
  s.Put(0, 0, "\xC9\xCD\xBB", 0x1F);
  s.Put(3, 0, "ok", 0x1F);
  std::string out = Render(w, s);
  EXPECT_NE(out.find("\x1b(0lqk\x1b(Bok"), std::string::npos) << Show(out);
  for (unsigned char c : out) EXPECT_LT(c, 0x80) << Show(out);
  caps.Smacs.clear();
  TScreenWriter ascii(caps);
  out = Render(ascii, s);
  EXPECT_NE(out.find("+-+ok"), std::string::npos) << Show(out);
}

TEST(ScreenWriter, CursorHiddenAndShapes) {
  TScreenWriter w(TTermCaps::Xterm());
  TScreen s;
  TScreenFrame f = s.Frame();
  std::string out;
  w.Render(f, 80, 25, out);
  EXPECT_NE(out.find("\x1b[4 q"), std::string::npos);
  out.clear();
  f.CursorBlock = true;
  w.Render(f, 80, 25, out);
  EXPECT_EQ(out, "\x1b[2 q");
  out.clear();
  f.CursorVisible = false;
  w.Render(f, 80, 25, out);
  EXPECT_EQ(out, "\x1b[?25l");
  out.clear();
  w.Render(f, 80, 25, out);
  EXPECT_EQ(out, "");
  EXPECT_NE(w.Reset().find("\x1b[0 q"), std::string::npos);
}

TEST(ScreenWriter, FrameSmallerOrLargerThanTheTerminal) {
  TScreenWriter w(TTermCaps::Xterm());
  TScreen s;
  s.Put(79, 24, "z", 0x1E);
  std::string out;
  w.Render(s.Frame(), 40, 10, out);  // terminal smaller: clipped, no write past it
  EXPECT_EQ(out.find('z'), std::string::npos);
  out.clear();
  w.Render(s.Frame(), 100, 30, out);  // larger: the rest is blank in the default colour
  EXPECT_NE(out.find('z'), std::string::npos);
  EXPECT_NE(out.find("\x1b[37;40m"), std::string::npos) << Show(out);
}

}  // namespace
