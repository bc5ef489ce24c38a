// Pastes as one edit, and the editor's kept columns and line starts on long lines: checked
// against columns and screens worked out from the plain text.
#include <gtest/gtest.h>

#include <string>

#include "base/commands.h"
#include "tui/driver/memory_driver.h"
#include "tui/editor/edit_window.h"
#include "tui/editor_fixture.h"
#include "tui/program.h"

namespace {

TEvent PasteEvent(const std::string& text, bool more = false) {
  TEvent e = TEvent::Command(cmPasteText, const_cast<std::string*>(&text));
  e.Message.InfoLong = more ? 1 : 0;
  return e;
}

void Paste(TEditor& e, const std::string& text, bool more = false) {
  TEvent ev = PasteEvent(text, more);
  e.HandleEvent(ev);
  EXPECT_EQ(ev.What, evNothing) << "the editor takes the paste";
}

TEST(EditorPaste, IsOneUndoStepAndTakesTheTextsLineEndsOnce) {
  struct TCase {
    const char* Name;
    std::string Before;
    std::vector<std::string> Parts;  // one paste, delivered in these parts
    std::string After;
  };
  const TCase cases[] = {
      {"into a CR LF text", "a\r\nb|c", {"x\ny\nz"}, "a\r\nbx\r\ny\r\nz|c"},
      {"CR LF in the paste stays one line end", "a\r\nb|", {"x\r\ny"}, "a\r\nbx\r\ny|"},
      {"into an LF text", "a\nb|", {"p\r\nq\nr"}, "a\nbp\nq\nr|"},
      {"replaces the selection", "a\n[bc|]d", {"X\n"}, "a\nX\n|d"},
      {"in parts", "a\r\n|b", {"1\n", "2", "\n3"}, "a\r\n1\r\n2\r\n3|b"},
      {"a part ending in a line end", "|", {"1\r\n", ""}, "1\n|"},
  };
  for (const TCase& c : cases) {
    TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
    LoadState(e, c.Before);
    std::string before = e.Text();
    for (size_t i = 0; i < c.Parts.size(); ++i) Paste(e, c.Parts[i], i + 1 < c.Parts.size());
    EXPECT_EQ(EditorState(e), c.After) << c.Name;
    Feed(e, {K(kbCtrlU)});
    EXPECT_EQ(e.Text(), before) << c.Name << ": one undo takes the whole paste back";
  }
}

TEST(EditorPaste, TypingAfterAPasteIsAStepOfItsOwn) {
  TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
  LoadState(e, "a\n|");
  Feed(e, Typed("q"));
  Paste(e, "xy");
  Feed(e, Typed("z"));
  Feed(e, {K(kbCtrlU)});
  EXPECT_EQ(e.Text(), "a\nqxy");
  Feed(e, {K(kbCtrlU)});  // a second undo takes the paste back
  EXPECT_EQ(e.Text(), "a\nq");
  Feed(e, {K(kbCtrlW), K(kbCtrlW)});
  EXPECT_EQ(e.Text(), "a\nqxyz");
}

// The column the cursor is at, counted from its line's start.
int ColumnOf(const std::string& t, size_t p) {
  size_t start = p == 0 ? 0 : t.rfind('\n', p - 1) + 1;  // npos + 1 is 0
  int col = 0;
  for (size_t q = start; q < p; ++q) col = t[q] == '\t' ? (col | 7) + 1 : col + 1;
  return col;
}

// An application with one desktop-sized edit window, painted into the memory driver.
struct EditorScreenTest : ::testing::Test {
  TMemoryDriver Driver{80, 25};
  TApplication App;
  TEditWindow* Window = nullptr;
  TEditor* E = nullptr;

  void SetUp() override {
    TProgram::Driver = &Driver;
    App.Init();
    Window = new TEditWindow(Desktop->GetExtent(), "", 1);
    App.InsertWindow(Window);
    E = Window->Editor;
  }
  void TearDown() override {
    App.Done();
    TProgram::Driver = nullptr;
  }
  void Key(uint16_t code, uint16_t shift = 0) {
    TEvent ev = TEvent::Key(code, shift);
    E->HandleEvent(ev);
  }
  // After a paint: the cursor's column, the indicator, the cursor on screen and every row
  // of the view, tabs expanded, as the text gives them.
  // shown: the cursor was moved by a key (not placed directly), so it is shown too.
  void Check(const std::string& where, bool shown = true) {
    App.Repaint();
    std::string t = E->Text();
    ASSERT_EQ(E->CurPos.X, ColumnOf(t, E->CurPtr)) << where;
    TPoint origin = E->MakeGlobal({0, 0});
    if (shown) {
      ASSERT_EQ(E->Indicator->Location, E->CurPos) << where;
      ASSERT_EQ(Driver.Cursor(), origin + E->CurPos - E->Delta) << where;
    }
    size_t start = 0;
    for (int l = 0; l < E->Delta.Y && start != std::string::npos; ++l) {
      start = t.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    for (int y = 0; y < E->Size.Y; ++y) {
      std::string want(static_cast<size_t>(E->Size.X), ' ');
      if (start != std::string::npos) {
        size_t end = t.find('\n', start);
        size_t stop = end == std::string::npos ? t.size() : end;
        if (stop > start && end != std::string::npos && t[stop - 1] == '\r') --stop;
        int col = 0;
        for (size_t q = start; q < stop && col < E->Delta.X + E->Size.X; ++q) {
          int next = t[q] == '\t' ? (col | 7) + 1 : col + 1;
          for (int c = std::max(col, E->Delta.X); c < std::min(next, E->Delta.X + E->Size.X); ++c)
            want[static_cast<size_t>(c - E->Delta.X)] = t[q] == '\t' ? ' ' : t[q];
          col = next;
        }
        start = end == std::string::npos ? end : end + 1;
      }
      std::string got = Driver.RawLine(origin.Y + y).substr(static_cast<size_t>(origin.X), want.size());
      ASSERT_EQ(got, want) << where << ", row " << y;
    }
  }
};

// A paste into the middle of a long line, before and after tabs of every width: the
// column, the indicator and the screen stay right, and so they do as the cursor moves
// about the line, edits it and leaves it.
TEST_F(EditorScreenTest, ColumnsAndScreenStayRightAfterAPasteIntoALongLine) {
  struct TCase {
    size_t At;        // where the paste goes in the long line
    int TabWidth;     // width of a tab shortly before it (1..8), 0: none placed
    std::string Paste;
  };
  const TCase cases[] = {
      {0, 0, "pasted"},    {5, 4, "x"},          {1000, 8, "a\tb"},         {1000, 1, "\t\t"},
      {30000, 5, "no tab"}, {59990, 7, "t\tail"}, {30000, 0, std::string(5000, 'w')},
  };
  for (const TCase& c : cases) {
    // A long line of letters with a tab every 97 characters, and a tab of the wanted width
    // placed a few characters before the paste.
    std::string line;
    for (size_t i = 0; i < 60000; ++i) line += i % 97 == 96 ? '\t' : static_cast<char>('a' + i % 26);
    if (c.TabWidth > 0) {
      bool placed = false;
      for (size_t k = 1; k <= 16 && k <= c.At && !placed; ++k) {
        size_t tab = c.At - k;
        if (line[tab] != '\t' && 8 - ColumnOf(line, tab) % 8 == c.TabWidth) line[tab] = '\t', placed = true;
      }
      ASSERT_TRUE(placed) << c.At;
    }
    std::string text = "first\r\n" + line + "\r\nlast line\r\n";
    const std::string& paste = c.Paste;
    std::string where = "paste at " + std::to_string(c.At) + " after a tab of " +
                        std::to_string(c.TabWidth);
    E->SetEditorText(text);
    E->SetCurPtr(static_cast<TBufPos>(7 + c.At), false);
    E->TrackCursor(false);
    Check(where + ", before", false);
    Paste(*E, paste);
    Check(where);
    for (int i = 0; i < 12; ++i) Key(kbLeft);
    Check(where + ", left");
    Key(kbBack);
    Check(where + ", backspace");
    for (int i = 0; i < 20; ++i) Key(kbRight);
    Check(where + ", right");
    Key(kbTab);
    Check(where + ", tab typed");
    Key(kbEnd);
    Check(where + ", end");
    {
      // A paste over a selection from just left of the view: the view stays, the columns
      // behind the paste change.
      TBufPos from = E->CurPtr - static_cast<TBufPos>(E->CurPos.X - E->Delta.X) - 5;
      E->SetSelect(from, E->CurPtr, false);
      Paste(*E, "\t" + std::string(E->CurPtr - from - 1, 'q'));
      Check(where + ", pasted over the left edge");
    }
    Key('z');
    Check(where + ", typed at the end");
    Key(kbUp);
    Check(where + ", up");
    Key(kbDown);
    Check(where + ", down again");
    Key(kbHome);
    Check(where + ", home");
    // Deleting at the left edge of a view scrolled far right, then back to the end.
    Key(kbEnd);
    while (E->CurPos.X > E->Delta.X) Key(kbLeft);
    Key(kbBack);
    Key(kbBack);
    Check(where + ", deleted at the left edge");
    Key(kbEnd);
    Check(where + ", end after deleting");
  }
}

// A long run of random keys and pastes on a few long lines with tabs keeps the columns,
// the line starts on screen and the first columns drawn right.
TEST_F(EditorScreenTest, RandomEditingOfLongLinesKeepsTheScreenRight) {
  std::string text;
  for (int l = 0; l < 30; ++l) {
    size_t len = l % 5 == 2 ? 9000 : 40;
    for (size_t i = 0; i < len; ++i) text += i % 41 == 40 ? '\t' : static_cast<char>('a' + (i + l) % 26);
    text += l % 2 ? "\n" : "\r\n";
  }
  E->SetEditorText(text);
  const uint16_t keys[] = {'a', '\t', kbBack, kbDel, kbLeft, kbLeft, kbRight, kbRight, kbUp, kbDown,
                           kbEnd, kbHome, kbPgDn, kbPgUp, kbEnter, kbCtrlLeft, kbCtrlRight, kbCtrlU};
  const std::string pastes[] = {"word", "\t", "two\nlines", std::string(3000, 'p'), "a\tb\tc"};
  uint32_t seed = 2024;
  auto next = [&] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
  for (int step = 0; step < 1500; ++step) {
    unsigned r = next() % 24;
    bool shown = r < 2 || r >= 4;  // a jump placed directly is shown by the next key
    if (r < 2) {
      Paste(*E, pastes[next() % std::size(pastes)]);
    } else if (r < 4) {
      E->SetCurPtr(static_cast<TBufPos>((next() << 15 | next()) % (E->BufLen + 1)), false);
      if (E->CurPtr > 0 && E->BufChar(E->CurPtr - 1) == '\r') E->SetCurPtr(E->CurPtr - 1, false);
      E->TrackCursor(false);
    } else {
      Key(keys[next() % std::size(keys)], next() % 6 == 0 ? kbShift : 0);
    }
    Check("step " + std::to_string(step), shown);
  }
}

}  // namespace
