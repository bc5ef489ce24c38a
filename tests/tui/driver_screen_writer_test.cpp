#include "tui/driver/screen_writer.h"

#include <gtest/gtest.h>

#include "driver_fixture.h"
#include "escapes.h"
#include "terminal_model.h"
#include "screen_match.h"
#include "vterm_reference.h"
#include "tui/driver/cp437.h"

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

// An 80x25 screen like an editor window: blue text area, an indicator in another
// colour on the bottom frame row.
struct TScreen : TTestScreen {
  TScreen() : TTestScreen(80, 25, {10, 5}) {}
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

TEST(ScreenWriter, AfterInvalidateAHiddenCursorIsHiddenAgain) {
  // Between the two frames the terminal was left (Reset shows the cursor) and entered.
  TScreenWriter w(TTermCaps::Xterm());
  TScreen s;
  TScreenFrame f = s.Frame();
  f.CursorVisible = false;
  std::string first, again;
  w.Render(f, s.W, s.H, first);
  EXPECT_NE(first.find("\x1b[?25l"), std::string::npos) << Show(first);
  w.Invalidate();
  w.Render(f, s.W, s.H, again);
  EXPECT_NE(again.find("\x1b[?25l"), std::string::npos) << Show(again);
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
  struct TCase {
    bool HeldWrap, AutoMargin;
    int Row;   // "x" in the last column of this row
    int X, Y;  // then "y" here, and the cursor after it
    const char* Out;
  };
  const TCase cases[] = {
      // The next character after the last column lands at the start of the next row.
      {true, true, 2, 0, 3, "\x1b[3;80Hxy"},
      // Anything else after the last column: from there where the terminal holds the wrap
      // (a line feed keeps the column, a move back does not count), else an absolute move.
      {true, true, 5, 3, 6, "\x1b[6;80Hx\n\x1b[4Gy"},
      {true, true, 8, 77, 8, "\x1b[9;80Hx\x1b[78Gy"},
      {false, true, 5, 3, 6, "\x1b[6;80Hx\x1b[7;4Hy"},
      // Without automatic margins the cursor stays in the last column.
      {true, false, 2, 0, 3, "\x1b[3;80Hx\x1b[4Hy"},
  };
  for (const TCase& c : cases) {
    TTermCaps caps = TTermCaps::Xterm();
    caps.HeldWrap = c.HeldWrap;
    caps.AutoMargin = c.AutoMargin;
    TScreenWriter w(caps);
    TScreen s;
    s.Cursor = {0, 0};
    Render(w, s);
    s.Put(79, c.Row, "x", 0x1E);
    s.Put(c.X, c.Y, "y", 0x1E);
    s.Cursor = {c.X + 1, c.Y};
    EXPECT_EQ(Show(Render(w, s)), Show(c.Out)) << "row " << c.Row << " held " << c.HeldWrap
                                               << " am " << c.AutoMargin;
  }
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

// Screens like the program's: a shaded desktop, menu bar and status line, a window, a
// dialog with a shadow, then random boxes; some frames at another size.
struct TScenes {
  std::vector<TScreen> Frames;
  TScenes() {
    TScreen s;
    for (auto& c : s.Cells) c = {0xB0, 0x71};
    for (int x = 0; x < 80; ++x) {
      s.Cells[x] = {' ', 0x70};
      s.Cells[24 * 80 + x] = {' ', 0x70};
    }
    s.Put(2, 0, "File  Edit", 0x70);
    s.Put(1, 24, "F2", 0x74);
    s.Put(4, 24, "Save", 0x70);
    s.Cursor = {0, 0};
    Frames.push_back(s);
    // A window with typed lines.
    for (int y = 1; y < 24; ++y)
      for (int x = 0; x < 80; ++x)
        s.Cells[y * 80 + x] = {static_cast<uint8_t>(y == 1 || y == 23 ? 0xCD : x == 0 || x == 79 ? 0xBA : ' '),
                               static_cast<TAttr>(y == 1 || y == 23 || x == 0 || x == 79 ? 0x1F : 0x1E)};
    Frames.push_back(s);
    std::string typed = "Korla listing  line";
    for (size_t i = 0; i < typed.size(); ++i) {
      s.Put(1 + static_cast<int>(i), 2, std::string(1, typed[i]), 0x1E);
      s.Put(10, 23, std::to_string(i + 2) + ":1", 0x1F);
      s.Cursor = {2 + static_cast<int>(i), 2};
      Frames.push_back(s);
    }
    // A dialog with a shadow, then gone again.
    TScreen under = s;
    for (int y = 6; y < 16; ++y)
      for (int x = 20; x < 60; ++x)
        s.Cells[y * 80 + x] = {static_cast<uint8_t>(y == 6 || y == 15 ? 0xCD : x == 20 || x == 59 ? 0xBA : ' '), 0x7F};
    s.Put(24, 8, "Name", 0x70);
    s.Put(24, 10, "  OK  ", 0x20);
    for (int y = 7; y < 17; ++y)
      for (int x = 60; x < 62; ++x) s.Cells[y * 80 + x].Attr = 0x08;
    for (int x = 22; x < 62; ++x) s.Cells[16 * 80 + x].Attr = 0x08;
    s.Cursor = {29, 8};
    Frames.push_back(s);
    Frames.push_back(under);
    // Random boxes (a fixed seed) of blanks, letters, shades and lines.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) { seed = seed * 1103515245u + 12345u; return (seed >> 16) % n; };
    const uint8_t chars[] = {' ', ' ', 'a', '=', 0xB0, 0xCD, 0xDB, 'x'};
    const TAttr attrs[] = {0x1E, 0x1F, 0x70, 0x71, 0x07, 0x4F, 0x2E};
    for (int frame = 0; frame < 40; ++frame) {
      int boxes = 1 + static_cast<int>(next(4));
      for (int b = 0; b < boxes; ++b) {
        int x0 = static_cast<int>(next(80)), y0 = static_cast<int>(next(25));
        int w = 1 + static_cast<int>(next(80 - x0)), h = 1 + static_cast<int>(next(25 - y0));
        TScreenCell cell{chars[next(sizeof chars)], attrs[next(sizeof attrs)]};
        for (int y = y0; y < y0 + h; ++y)
          for (int x = x0; x < x0 + w; ++x) s.Cells[y * 80 + x] = cell;
      }
      s.Cursor = {static_cast<int>(next(80)), static_cast<int>(next(25))};
      Frames.push_back(s);
    }
    // Another size: the same picture cut down, then grown into.
    TScreen small = s;
    small.W = 60;
    small.H = 20;
    small.Cells.resize(60 * 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 60; ++x) small.Cells[y * 60 + x] = s.Cells[y * 80 + x];
    small.Cursor = {59, 19};
    Frames.push_back(small);
    Frames.push_back(s);
  }
};

TEST(ScreenWriter, OutputShowsEveryFrameOnTheTerminal) {
  struct TCase {
    const char* Name;
    TTermCaps Caps;
    bool PastEnd = false;  // the model keeps the cursor past the last column as tmux does
  };
  std::vector<TCase> cases;
  cases.push_back({"xterm", TTermCaps::Xterm()});
  TTermCaps tmux = TTermCaps::Xterm();  // tmux-256color: no bce, no repeat
  tmux.BackColorErase = false;
  tmux.Rep = false;
  cases.push_back({"tmux", tmux, true});
  TTermCaps sparse = TTermCaps::Xterm();  // no save/restore, line feed, CSI moves
  sparse.SaveRestore = false;
  sparse.Lf.clear();
  sparse.Hpa = sparse.Vpa = sparse.Ech = nullptr;
  sparse.ClrEol.clear();
  cases.push_back({"sparse", sparse});
  TTermCaps noXenl = TTermCaps::Xterm();
  noXenl.EatNewline = false;
  cases.push_back({"no xenl", noXenl});
  TTermCaps latin = TTermCaps::Xterm();
  latin.Utf8 = false;
  cases.push_back({"line drawing set", latin});

  TScenes scenes;
  for (const TCase& c : cases) {
    TScreenWriter w(c.Caps);
    TTermModel model(80, 25, c.Caps.BackColorErase);
    model.PastEnd = c.PastEnd;
    int size = 80 * 25;
    for (size_t i = 0; i < scenes.Frames.size(); ++i) {
      TScreen& s = scenes.Frames[i];
      if (s.W * s.H != size) {
        size = s.W * s.H;
        model = TTermModel(s.W, s.H, c.Caps.BackColorErase);
        model.PastEnd = c.PastEnd;
      }
      std::string out = Render(w, s);
      model.Feed(out);
      TScreenFrame f = s.Frame();
      std::string bad = Mismatch(model, f, c.Caps);
      // Without xenl the bottom-right cell is never written: it may stay stale.
      std::string corner = "cell " + std::to_string(s.W - 1) + "," + std::to_string(s.H - 1) + ":";
      if (!c.Caps.EatNewline && bad.rfind(corner, 0) == 0) bad.clear();
      ASSERT_EQ(bad, "") << c.Name << ", frame " << i << ": " << Show(out);
    }
  }
}

TEST(ScreenWriter, OutputRules) {
  // One change to the 80x25 blue screen, and the bytes it must give.
  struct TCase {
    const char* Name;
    std::function<void(TScreen&)> Change;
    std::string Bytes;
  };
  const std::vector<TCase> cases = {
      {"blanks keep the foreground",
       [](TScreen& s) { s.Put(3, 4, "ab", 0x1F); s.Put(5, 4, "  ", 0x1A); s.Put(7, 4, "c", 0x1F); s.Cursor = {8, 4}; },
       "\x1b[5;4H\x1b[97mab  c"},
      {"blanks to the end of the row erased in colour",
       [](TScreen& s) { s.Put(70, 4, std::string(10, ' '), 0x70); s.Cursor = {10, 5}; },
       "\x1b[5;71H\x1b[30;47m\x1b[K\n\x1b[11G"},
      {"a column of blanks erased row by row, line feeds between",
       [](TScreen& s) { for (int y = 4; y < 8; ++y) s.Put(20, y, std::string(30, ' '), 0x70); s.Cursor = {0, 0}; },
       "\x1b[5;21H\x1b[30;47m\x1b[30X\n\x1b[30X\n\x1b[30X\n\x1b[30X\x1b[H"},
      {"the next row's start: CR LF",
       [](TScreen& s) { s.Put(40, 5, "x", 0x1E); s.Put(0, 6, "y", 0x1E); s.Cursor = {1, 6}; },
       "\x1b[41Gx\n\ry"},
      {"a run of letters repeated",
       [](TScreen& s) { s.Put(0, 3, std::string(20, '-'), 0x1E); s.Cursor = {20, 3}; },
       "\x1b[4H-\x1b[19b"},
  };
  for (const TCase& c : cases) {
    TScreenWriter w(TTermCaps::Xterm());
    TScreen s;
    s.Cursor = {10, 5};
    Render(w, s);
    c.Change(s);
    std::string out = Render(w, s);
    EXPECT_EQ(Show(out), Show(c.Bytes)) << c.Name;
  }
}

TEST(ScreenWriter, RenditionsAlternatingAlongRowsAreWrittenOneAtATime) {
  // A window frame with a scroll bar on every row: in screen order the colour would flip
  // twice per row.
  TScreenWriter w(TTermCaps::Xterm());
  TScreen s;
  s.Cursor = {0, 0};
  Render(w, s);
  for (int y = 2; y < 22; ++y) {
    s.Put(0, y, "\xBA", 0x1F);
    s.Put(78, y, "\xB1", 0x31);
    s.Put(79, y, "\xBA", 0x1F);
  }
  std::string out = Render(w, s);
  const std::regex sgrRe("\x1b\\[[0-9;]*m");
  auto sgr = std::distance(std::sregex_iterator(out.begin(), out.end(), sgrRe), std::sregex_iterator());
  EXPECT_LE(sgr, 3) << Show(out);
  TTermModel model(80, 25, true);
  TScreen blank;
  blank.Cursor = {0, 0};
  TScreenWriter fresh(TTermCaps::Xterm());
  model.Feed(Render(fresh, blank));
  model.Feed(Render(fresh, s));
  EXPECT_EQ(Mismatch(model, s.Frame(), TTermCaps::Xterm()), "");
}

// A window of word text (frame, scroll bar, line indicator) over a shaded desktop, its
// text shown from line `top`. A narrower window has other text beside it, unlike on each
// row, which moving whole rows would disturb.
struct TTextWindow {
  int X0, X1;  // columns [X0, X1), rows 1..23
  std::vector<std::string> Lines;
  explicit TTextWindow(int x0 = 0, int x1 = 80) : X0(x0), X1(x1) {
    uint32_t seed = 7;
    auto next = [&seed](uint32_t n) { seed = seed * 1103515245u + 12345u; return (seed >> 16) % n; };
    const char* words[] = {"korla", "listing", "moderator", "of", "the", "board", "message", "a", "conference"};
    for (int i = 0; i < 200; ++i) {
      std::string line;
      size_t len = next(5) == 0 ? 0 : 20 + next(60);
      while (line.size() < len) line += std::string(words[next(9)]) + " ";
      Lines.push_back(line);
    }
  }
  TScreen Show(int top) const {
    TScreen s;
    for (auto& c : s.Cells) c = {0xB0, 0x71};
    for (int y = 1; y < 24 && X1 - X0 < 80; ++y) s.Put(0, y, std::string(80, static_cast<char>('a' + y)), 0x70);
    int w = X1 - X0;
    for (int y = 1; y < 24; ++y) {
      bool edge = y == 1 || y == 23;
      s.Put(X0, y, std::string(w, edge ? '\xCD' : ' '), edge ? 0x1F : 0x1E);
      s.Put(X0, y, edge ? "\xC9" : "\xBA", 0x1F);
      s.Put(X1 - 1, y, edge ? "\xBB" : "\xB1", edge ? 0x1F : 0x31);
    }
    for (int r = 0; r < 21; ++r) {
      const std::string& line = Lines[top + r];
      s.Put(X0 + 1, 2 + r, line.substr(0, static_cast<size_t>(w - 2)), 0x1E);
    }
    s.Put(X1 - 1, 2 + top * 20 / 179, "\xFE", 0x31);  // the thumb
    s.Put(X0 + 2, 23, " " + std::to_string(top + 1) + ":1 ", 0x1F);
    s.Cursor = {X0 + 1, 22};
    return s;
  }
};

struct TScrollCase {
  const char* Name;
  TTermCaps Caps;
  bool Margins;     // the terminal said it keeps left and right margins
  bool CanScroll;   // some way to move rows
  bool PastEnd = false;  // the model keeps the cursor past the last column as tmux does
};

std::vector<TScrollCase> ScrollCases() {
  std::vector<TScrollCase> cases;
  cases.push_back({"xterm", TTermCaps::Xterm(), false, true});
  cases.push_back({"xterm with margins", TTermCaps::Xterm(), true, true});
  TTermCaps plainXterm = TTermCaps::Xterm();  // libvterm's repeat stops at the last column
  plainXterm.Rep = false;
  cases.push_back({"xterm with margins, no repeat", plainXterm, true, true});
  cases.push_back({"xterm, no repeat", plainXterm, false, true});
  TTermCaps tmux = TTermCaps::Xterm();  // tmux-256color: no bce, no repeat, no margins
  tmux.BackColorErase = tmux.Rep = false;
  tmux.Margins = nullptr;
  cases.push_back({"tmux", tmux, false, true, true});
  TTermCaps vt100 = tmux;  // a scroll region, index and reverse index only
  vt100.Indn = vt100.Rin = vt100.Il = vt100.Dl = nullptr;
  vt100.Hpa = vt100.Vpa = vt100.Ech = nullptr;
  cases.push_back({"vt100", vt100, false, true});
  TTermCaps ansi = TTermCaps::Xterm();  // insert and delete line, no scroll region
  ansi.Csr = nullptr;
  cases.push_back({"ansi", ansi, false, true});
  TTermCaps unheld = TTermCaps::Xterm();  // the cursor's place after the last column unknown
  unheld.HeldWrap = false;
  cases.push_back({"xterm, wrap not held", unheld, false, true});
  TTermCaps none = vt100;  // nothing that moves rows
  none.Csr = nullptr;
  none.Ind.clear();
  none.Ri.clear();
  cases.push_back({"no scrolling", none, false, false});
  return cases;
}

// A writer on a scroll case's caps and the terminals that show its output: the model, and
// libvterm where it has the caps.
struct TScrollTerminals {
  explicit TScrollTerminals(const TScrollCase& c)
      : Caps(c.Caps), W(c.Caps), Model(80, 25, c.Caps.BackColorErase),
        Both(c.Caps.BackColorErase && !c.Caps.Rep) {
    W.SetMarginsKnown(c.Margins);
    Model.PastEnd = c.PastEnd;
  }
  // Renders s on both; what the first to show it wrong shows wrong, or "".
  std::string Check(TScreen& s, std::string& out) {
    out = Render(W, s);
    Model.Feed(out);
    std::string bad = Mismatch(Model, s.Frame(), Caps);
    if (bad.empty() && Both) {
      Vterm.Feed(out);
      bad = Mismatch(Vterm.Shown(), s.Frame(), Caps);
      if (!bad.empty()) bad = "libvterm, " + bad;
    }
    return bad;
  }
  const TTermCaps& Caps;
  TScreenWriter W;
  TTermModel Model;
  TVterm Vterm{80, 25};
  const bool Both;
};

TEST(ScreenWriter, ScrolledFramesShowWhatARepaintShows) {
  // Line by line down and up, several lines, a page, back to the top, in a window as wide
  // as the screen and in a narrower one.
  const std::vector<int> tops = {0, 1, 2, 3, 4, 5, 4, 3, 10, 7, 28, 29, 49, 50, 30, 0, 1, 0};
  for (const TScrollCase& c : ScrollCases())
    for (TTextWindow win : {TTextWindow(), TTextWindow(12, 60)}) {
      TScrollTerminals t(c);
      for (size_t i = 0; i < tops.size(); ++i) {
        TScreen s = win.Show(tops[i]);
        std::string out;
        ASSERT_EQ(t.Check(s, out), "")
            << c.Name << ", window " << win.X0 << ".." << win.X1 << ", frame " << i << ": " << Show(out);
      }
    }
}

TEST(ScreenWriter, AScrollRegionLeftSetStaysOutOfTheWay) {
  // After one-line scrolls (which may leave the region set), frames that write all over the
  // screen: moves up and down and wraps across the region's margins show what they should
  // (the model stops moves at the margins and flags a wrap that scrolls), and so does a
  // repaint after Invalidate (the region ends first) and a scroll by other rows.
  TScenes scenes;
  for (const TScrollCase& c : ScrollCases())
    for (TTextWindow win : {TTextWindow(), TTextWindow(12, 60)}) {
      TScrollTerminals t(c);
      std::vector<TScreen> frames = {win.Show(0), win.Show(1), win.Show(2), win.Show(3)};
      for (size_t i = 1; i < 8; ++i) frames.push_back(scenes.Frames[i * 7 % 40 + 20]);
      frames.push_back(win.Show(3));
      frames.push_back(win.Show(4));
      frames.push_back(scenes.Frames[3]);
      frames.push_back(win.Show(5));
      frames.push_back(win.Show(6));
      for (size_t i = 0; i < frames.size(); ++i) {
        if (i == frames.size() - 2) t.W.Invalidate();  // a redraw asked, the region still set
        std::string out;
        ASSERT_EQ(t.Check(frames[i], out), "")
            << c.Name << ", window " << win.X0 << ", frame " << i << ": " << Show(out);
      }
      // Scrolls of the same rows, one after the other, set the region once at most.
      TScreen s = win.Show(10);
      t.Model.Feed(Render(t.W, s));
      ASSERT_EQ(Mismatch(t.Model, s.Frame(), c.Caps), "") << c.Name;
      size_t set = 0;
      static const std::regex decstbm("\x1b\\[[0-9]*;[0-9]*r");
      for (int top = 11; top < 15; ++top) {
        s = win.Show(top);
        std::string out = Render(t.W, s);
        t.Model.Feed(out);
        ASSERT_EQ(Mismatch(t.Model, s.Frame(), c.Caps), "") << c.Name << ": " << Show(out);
        if (std::regex_search(out, decstbm)) ++set;
      }
      if (c.Caps.Csr && !c.Margins && win.X1 - win.X0 == 80) {
        EXPECT_LE(set, 1u) << c.Name;
      }
    }
}

TEST(ScreenWriter, OneLineScrollMovesTheRows) {
  for (const TScrollCase& c : ScrollCases())
    for (TTextWindow win : {TTextWindow(), TTextWindow(12, 60)}) {
      const std::string what = std::string(c.Name) + ", window " + std::to_string(win.X0);
      TScreenWriter w(c.Caps);
      w.SetMarginsKnown(c.Margins);
      TScreen s = win.Show(0);
      Render(w, s);
      s = win.Show(1);
      std::string down = Render(w, s);
      s = win.Show(0);
      std::string up = Render(w, s);
      // What writing every changed cell costs.
      TScreenWriter plain(c.Caps);
      plain.SetMarginsKnown(false);
      TTermCaps still = c.Caps;
      still.Csr = nullptr;
      still.Il = still.Dl = nullptr;
      TScreenWriter rewrite(still);
      s = win.Show(0);
      Render(rewrite, s);
      s = win.Show(1);
      const size_t full = Render(rewrite, s).size();
      const bool narrow = win.X1 - win.X0 < 80;
      if (!c.CanScroll || (narrow && !c.Margins)) {
        // Nothing moves rows, or only across the whole screen, which would move the text
        // beside the window too: never more than writing the cells.
        EXPECT_LE(down.size(), full) << what << ": " << Show(down);
        if (!c.CanScroll) {
          EXPECT_EQ(down.size(), full) << what << ": " << Show(down);
        }
        continue;
      }
      // A scroll sequence, the line that came in, the indicator and the thumb.
      EXPECT_LT(down.size(), 200u) << what << ": " << Show(down);
      EXPECT_LT(up.size(), 200u) << what << ": " << Show(up);
      EXPECT_LT(down.size() * 4, full) << what;
      // Where the terminal keeps margins the rows move inside them, so that the frame and the
      // scroll bar beside them stay; the margins' mode is turned on once.
      EXPECT_EQ(down.find("\x1b[?69h") != std::string::npos, c.Margins) << what << ": " << Show(down);
      EXPECT_EQ(up.find("\x1b[?69h"), std::string::npos) << what << ": " << Show(up);
      if (c.Margins) {
        EXPECT_NE(up.find("\x1b[s"), std::string::npos) << what << ": " << Show(up);
      }
    }
}

}  // namespace
