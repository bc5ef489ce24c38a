/*
 * Drives a text editor with key and command events and checks the text, cursor and selection that
 * result. Most tests load a state written as a string with markers, feed events to the editor, and
 * compare the state read back in the same notation. The clipboard tests point the global Clipboard
 * at a second editor while they run. The last test sends random edits both to an editor and to a
 * plain string, working out the string's change before the editor acts, and then recounts lines
 * and columns from the start of the text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tui/editor_fixture.h"

namespace {

// One row of the key table. In Before and After, "|" is the cursor and "[" and "]" enclose the
// selection, so the side the cursor stands on shows which end moves: in "ab[cd|]" it is the right
// end, in "[|ab]c" the left one. Name appears only in the failure message.
struct TKeyCase {
  const char* Name;
  std::string Before;
  std::vector<TEvent> Keys;
  std::string After;
};

// Joins event lists so that a row can mix typed text with special keys. The left list is taken by
// value and serves as the result, so the caller's list is not changed. A braced list cannot be an
// operand of +, which is why the rows wrap such lists in Keys().
std::vector<TEvent> operator+(std::vector<TEvent> a, const std::vector<TEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const uint16_t S = kbShift;

// The undo rows depend on what one undo record covers. In "undo backspaces into typed text", x and
// y are typed after "ab", and three backspaces remove y, x and b. A single undo then brings back
// only the b that was there before, selected: "a[b|]". A cursor movement between edits starts a
// new record, so with "ab", Left, "c", one undo removes just the c and gives "a|b".
std::vector<TKeyCase> KeyCases() {
  return {
      {"type", "ab|cd", Typed("X"), "abX|cd"},
      {"left", "ab|cd", {K(kbLeft)}, "a|bcd"},
      {"shift right twice", "ab|cd", {K(kbRight, S), K(kbRight, S)}, "ab[cd|]"},
      {"shift left shrinks", "ab[cd|]", {K(kbLeft, S)}, "ab[c|]d"},
      {"shift left crosses the anchor", "ab[c|]d", {K(kbLeft, S), K(kbLeft, S)}, "a[|b]cd"},
      {"plain move drops the selection", "ab[cd|]", {K(kbLeft)}, "abc|d"},
      {"typing replaces the selection", "ab[cd|]", Typed("X"), "abX|"},
      {"shift down", "a|b\r\ncd", {K(kbDown, S)}, "a[b\r\nc|]d"},
      {"shift home", "ab|c", {K(kbHome, S)}, "[|ab]c"},
      {"ctrl shift right", "|one two", {K(kbCtrlRight, S)}, "[one |]two"},
      {"enter does not indent at first", "x\r\n  li|ne", {K(kbEnter)}, "x\r\n  li\r\n|ne"},
      {"ctrl+o turns auto-indent on", "x\r\n  li|ne", {K(kbCtrlO), K(kbEnter)}, "x\r\n  li\r\n  |ne"},
      {"ctrl+o twice turns it off", "\tli|ne", {K(kbCtrlO), K(kbCtrlO), K(kbEnter)}, "\tli\n|ne"},
      // A line end the editor adds is of the kind of the text's first line end.
      {"enter in an LF text", "a\nb|c\r\n", {K(kbEnter)}, "a\nb\n|c\r\n"},
      {"enter in a CR LF text", "a\r\nb|c\n", {K(kbEnter)}, "a\r\nb\r\n|c\n"},
      {"enter in an empty text", "|", {K(kbEnter)}, "\n|"},
      {"enter in a text without line ends", "ab|", {K(kbEnter), K(kbEnter)}, "ab\n\n|"},
      {"enter before the first LF of an LF text", "|a\nb", {K(kbEnter)}, "\n|a\nb"},
      {"auto-indent in an LF text", "x\n  a|", {K(kbCtrlO), K(kbEnter)}, "x\n  a\n  |"},
      {"pasted line ends in an LF text", "a|\n", {K(kbEnter, kbPaste), K('b', kbPaste)}, "a\nb|\n"},
      {"pasted text keeps its own indent",
       "  a|b",
       {K('x', kbPaste), K(kbEnter, kbPaste), K(' ', kbPaste), K('y', kbPaste)},
       "  ax\n y|b"},
      {"pasted control letters are text", "|", {K(kbTab, kbPaste)}, "\t|"},
      {"backspace joins CR LF lines", "ab\r\n|cd", {K(kbBack)}, "ab|cd"},
      {"backspace joins LF lines", "ab\n|cd", {K(kbBack)}, "ab|cd"},
      {"backspace deletes the selection", "a[bc|]d", {K(kbBack)}, "a|d"},
      {"del joins lines", "ab|\r\ncd", {K(kbDel)}, "ab|cd"},
      {"right steps over CR LF", "ab|\r\ncd", {K(kbRight)}, "ab\r\n|cd"},
      {"left steps over CR LF", "ab\r\n|cd", {K(kbLeft)}, "ab|\r\ncd"},
      {"home", "ab\r\nc|de", {K(kbHome)}, "ab\r\n|cde"},
      {"end stops before CR", "ab|c\r\nde", {K(kbEnd)}, "abc|\r\nde"},
      {"ctrl home", "ab\r\nc|d", {K(kbCtrlHome)}, "|ab\r\ncd"},
      {"ctrl pgdn", "a|b\r\ncd", {K(kbCtrlPgDn)}, "ab\r\ncd|"},
      {"ctrl right", "one two| three", {K(kbCtrlRight)}, "one two |three"},
      {"ctrl left", "one tw|o", {K(kbCtrlLeft)}, "one |two"},
      {"up keeps the column or clamps", "abcd\r\nef\r\nghi|j", {K(kbUp)}, "abcd\r\nef|\r\nghij"},
      {"down in an LF file", "a|bc\ndef", {K(kbDown)}, "abc\nd|ef"},
      {"up from the first line stays", "ab|c", {K(kbUp)}, "ab|c"},
      {"tab is typed", "|x", {K(kbTab)}, "\t|x"},
      {"ctrl+y deletes the line", "a\r\nb|c\r\nd", {K(kbCtrlY)}, "a\r\n|d"},
      {"ctrl+y on the last line", "a\r\nb|c", {K(kbCtrlY)}, "a\r\n|"},
      {"ctrl+t deletes the word", "one |two three", {K(kbCtrlT)}, "one |three"},
      {"ctrl+q y to line end", "ab|cd\r\nx", {K(kbCtrlQ), K('y')}, "ab|\r\nx"},
      {"ctrl+q ctrl+h to line start", "x\r\nab|cd", {K(kbCtrlQ), K(kbCtrlH)}, "x\r\n|cd"},
      {"ctrl+q d and s", "a|bc", {K(kbCtrlQ), K('D'), Typed("!")[0], K(kbCtrlQ), K('s')}, "|abc!"},
      {"ctrl+q with an unknown key drops it", "|x", {K(kbCtrlQ), K('z'), K('a')}, "a|x"},
      {"ctrl+k b marks while moving", "|abc", {K(kbCtrlK), K('b'), K(kbRight), K(kbRight)}, "[ab|]c"},
      {"ctrl+k h hides", "[ab|]c", {K(kbCtrlK), K(kbCtrlH)}, "ab|c"},
      {"wordstar diamond",
       "ab\r\ncd|",
       {K(kbCtrlS), K(kbCtrlE), K(kbCtrlD), K(kbCtrlX), K(kbCtrlA)},
       "ab\r\n|cd"},
      {"ctrl+f word right", "|one two", {K(kbCtrlF)}, "one |two"},
      {"ctrl+g deletes, ctrl+h backspaces", "ab|cd", {K(kbCtrlG), K(kbCtrlH)}, "a|d"},
      {"ins overwrites", "a|bc", {K(kbIns), K('X')}, "aX|c"},
      {"ctrl+v overwrites, appends at line end", "ab|\r\nc", {K(kbCtrlV), K('X')}, "abX|\r\nc"},
      {"overwrite twice toggles back", "a|b", {K(kbIns), K(kbIns), K('X')}, "aX|b"},
      {"undo typing", "x|", Typed("abc") + Keys({K(kbCtrlU)}), "x|"},
      {"undo a deleted line, redo", "a\r\nb|c\r\nd", {K(kbCtrlY), K(kbCtrlU)}, "a\r\n[bc\r\n|]d"},
      {"undo twice goes two steps back", "a|b", Typed("x") + Keys({K(kbLeft)}) + Typed("y") + Keys({K(kbCtrlU), K(kbCtrlU)}), "a|b"},
      {"undo with nothing further back stays", "a\r\nb|c\r\nd", {K(kbCtrlY), K(kbCtrlU), K(kbCtrlU)}, "a\r\n[bc\r\n|]d"},
      {"redo puts the undone step back", "a|b", Typed("x") + Keys({K(kbLeft)}) + Typed("y") + Keys({K(kbCtrlU), K(kbCtrlU), K(kbCtrlW)}), "a[x|]b"},
      {"redo after a new edit does nothing", "a|", Typed("x") + Keys({K(kbCtrlU)}) + Typed("y") + Keys({K(kbCtrlW)}), "ay|"},
      {"undo backspaces into typed text", "ab|", Typed("xy") + Keys({K(kbBack), K(kbBack), K(kbBack), K(kbAltBack)}), "a[b|]"},
      {"undo backspaces far into the text in front",
       "abcd|", Typed("x") + Keys({K(kbBack), K(kbBack), K(kbBack), K(kbBack), K(kbCtrlU)}), "a[bcd|]"},
      {"movement closes the undo record", "|", Typed("ab") + Keys({K(kbLeft), K('c'), K(kbCtrlU)}), "a|b"},
  };
}

TEST(EditorKeys, KeysEditMoveSelectAndUndoTheText) {
  for (const TKeyCase& c : KeyCases()) {
    // Each row gets a new editor, because auto-indent, overwrite mode, a begun Ctrl+K or Ctrl+Q
    // and the undo records would otherwise carry over into the next row.
    TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
    LoadState(e, c.Before);
    Feed(e, c.Keys);
    EXPECT_EQ(EditorState(e), c.After) << c.Name;
  }
}

// An editor with a clipboard editor of its own (the global Clipboard is put back after).
struct EditorClipTest : ::testing::Test {
  TEditor Clip{TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096};
  TEditor Ed{TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096};
  // Initialised when the fixture is constructed, which is before SetUp() replaces the global, so
  // it holds the earlier clipboard.
  TEditor* Saved = Clipboard;
  void SetUp() override {
    Clipboard = &Clip;
    Clip.CanUndo = false;
  }
  // Clip is destroyed along with the fixture, so the global must stop pointing to it first. The
  // framework calls this even when an assertion ended the test body early.
  void TearDown() override { Clipboard = Saved; }
};

TEST_F(EditorClipTest, BlockKeysCopyPasteCutAndHide) {
  LoadState(Ed, "|one two");
  // Ctrl+K B marks, movement extends, Ctrl+K K copies and ends the marking.
  Feed(Ed, {K(kbCtrlK), K('b'), K(kbCtrlRight), K(kbCtrlK), K('k')});
  // Copying keeps the block selected in the source, and the copy arrives selected in the clipboard
  // editor.
  EXPECT_EQ(EditorState(Ed), "[one |]two");
  EXPECT_EQ(EditorState(Clip), "[one |]");
  Feed(Ed, {K(kbEnd)});
  // Had marking still been on, End would have stretched the selection as far as "two" instead of
  // dropping it.
  EXPECT_EQ(EditorState(Ed), "one two|");  // a plain move again
  Feed(Ed, {K(kbCtrlK), K(kbCtrlC)});  // paste
  EXPECT_EQ(EditorState(Ed), "one twoone |");
  // Ctrl+K Y cuts the selection into the clipboard.
  Feed(Ed, {K(kbCtrlHome), K(kbCtrlRight, kbShift), K(kbCtrlK), K('Y')});
  EXPECT_EQ(EditorState(Ed), "|twoone ");
  // Compares just the selected part of the clipboard editor, whatever else its buffer holds.
  EXPECT_EQ(Clip.Text(Clip.SelStart, Clip.SelEnd), "one ");
  // Ctrl+K H drops the selection and the marking.
  Feed(Ed, {K(kbCtrlK), K('b'), K(kbRight), K(kbCtrlK), K('h'), K(kbRight)});
  // The first Right marks "t", Ctrl+K H removes that selection, and the second Right moves from 1
  // to 2 without selecting. A marking left on would show up here as brackets.
  EXPECT_EQ(EditorState(Ed), "tw|oone ");
}

// The first line end of the receiving text decides the kind for all pasted line ends, even in a
// mixed clip: "a\nb\r\nc" pasted into a CR LF text gets CR LF in both places.
TEST_F(EditorClipTest, PasteTakesTheLineEndsOfTheText) {
  struct { const char* Clip; const char* Before; const char* After; } cases[] = {
      {"a\r\nb\r\n", "x\n|", "x\na\nb\n|"},
      {"a\nb\r\nc", "x\r\n|", "x\r\na\r\nb\r\nc|"},
      {"a\r\nb", "|", "a\nb|"},          // no line end yet: LF
      {"lone\rcr", "x\n|", "x\nlone\rcr|"},  // a lone CR is not a line end
  };
  for (auto& c : cases) {
    Clip.SetEditorText(c.Clip);
    // Selects the clip from 0 to BufLen, since the expected texts contain the whole of it.
    Clip.SetSelect(0, Clip.BufLen, false);
    LoadState(Ed, c.Before);
    Feed(Ed, {K(kbShiftIns)});
    EXPECT_EQ(EditorState(Ed), c.After) << c.Clip;
  }
}

TEST(EditorKeys, DeletingCommandsArriveAsCommands) {
  // The deleting keys become command events 513..518, so a command event alone does the edit.
  struct { uint16_t Command; const char* Before; const char* After; } cases[] = {
      {cmBackSpace, "ab|c", "a|c"},         {cmDelChar, "ab|c", "ab|"},
      {cmDelWord, "|one two", "|two"},      {cmDelStart, "ab|c", "|c"},
      {cmDelEnd, "a|bc\r\nd", "a|\r\nd"},   {cmDelLine, "x\r\na|b\r\n", "x\r\n|"},
  };
  for (auto& c : cases) {
    TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
    LoadState(e, c.Before);
    TEvent ev = TEvent::Command(c.Command);
    e.HandleEvent(ev);
    // A handled event is cleared to evNothing, which tells it apart from the keys in the next test
    // that stay evKeyDown.
    EXPECT_EQ(ev.What, evNothing);
    EXPECT_EQ(EditorState(e), c.After) << c.Command;
  }
}

// An event the editor has no use for must keep its type, so that whoever passed it on can still
// act on it. The text and the Modified flag must stay untouched as well.
TEST(EditorKeys, KeysTheEditorDoesNotUseAreLeft) {
  TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
  for (uint16_t code : {kbEsc, kbF9, kbAltX, kbF2, kbCtrlBack}) {
    TEvent ev = TEvent::Key(code);
    e.HandleEvent(ev);
    EXPECT_EQ(ev.What, evKeyDown) << std::hex << code;
  }
  EXPECT_EQ(e.BufLen, 0);
  EXPECT_FALSE(e.Modified);
}

TEST(EditorKeys, ColumnsCountTabsAndLinesFollowEdits) {
  TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
  LoadState(e, "a\tb|");
  // "a" takes column 0, the tab at column 1 runs up to column 8, and "b" fills 8, so the cursor
  // stands at 9.
  EXPECT_EQ(e.CurPos.X, 9);
  Feed(e, {K(kbEnter), K(kbEnter)});
  EXPECT_EQ(e.CurPos.Y, 2);
  EXPECT_EQ(e.Limit.Y, 3);
  Feed(e, {K(kbCtrlHome), K(kbCtrlY)});
  EXPECT_EQ(e.Limit.Y, 2);
  EXPECT_EQ(e.CurPos.Y, 0);
  EXPECT_TRUE(e.Modified);
}

TEST(EditorKeys, LongPasteInsertsEveryCharacter) {
  TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    char c = static_cast<char>('a' + i % 26);
    // Every 50th event is an Enter in place of the letter. The text has no line end at first, so
    // the editor adds LF, as the expected string does.
    TEvent ev = i % 50 == 49 ? TEvent::Key(kbEnter, kbPaste) : TEvent::Key(static_cast<uint8_t>(c), kbPaste);
    expected += i % 50 == 49 ? std::string("\n") : std::string(1, c);
    e.HandleEvent(ev);
  }
  EXPECT_EQ(e.Text(), expected);
  // 20000 / 50 gives 400 line ends. The last event, i = 19999, is one of them, so the cursor ends
  // on an empty line with index 400, the 401st.
  EXPECT_EQ(e.Limit.Y, 401);
  EXPECT_EQ(e.CurPos.Y, 400);
}

TEST(EditorKeys, BufferLimitRefusesAndReports) {
  TCeiling ceiling(100000);
  int reports = 0;
  TEditorDialog saved = EditorDialog;
  // Replaces the global dialog handler with one that counts out-of-memory reports and answers
  // cmOK. It refers to the local counter, so it must not be called once this test has returned.
  EditorDialog = [&](int d, void*) { reports += d == edOutOfMemory; return cmOK; };
  TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
  // Leaves room for exactly one byte: "a" fits, and "b" is refused with one report.
  ASSERT_TRUE(e.SetEditorText(std::string(TGapBuffer::MaxBufSize - 1, 'x')));
  Feed(e, Typed("ab"));
  EditorDialog = saved;
  EXPECT_EQ(e.BufLen, TGapBuffer::MaxBufSize);
  EXPECT_EQ(reports, 1);
}

// With CanUndo off, Ctrl+U leaves the typed text alone. The clipboard fixture sets the same flag
// on its Clip editor.
TEST(EditorKeys, UndoIsOffForTheClipboard) {
  TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
  e.CanUndo = false;
  Feed(e, Typed("ab") + Keys({K(kbCtrlU)}));
  EXPECT_EQ(EditorState(e), "ab|");
}

}  // namespace

namespace {

// Line numbers, the line count and line starts are kept as the text changes, from caches
// and from whichever known line is nearest; the gap follows the last edit, not the cursor.
// A long random run of editing keys, moving keys, cursor jumps and edits at random places
// checks them after every step against a count from the start, and the text against a
// plain string that gets the same edits.
TEST(EditorKeys, LinePositionsAndTextStayRightThroughRandomEditing) {
  TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
  std::string text;
  // Lines whose number divides by 3 end in CR LF and the others in LF, so both kinds are mixed
  // throughout. The text comes to 2690 bytes, which means that substr(0, 3000) below yields all of
  // it.
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + (i % 3 ? "\n" : "\r\n");
  e.SetEditorText(text);
  std::string model = text;
  // Keys listed twice are drawn twice as often. No key here switches to overwrite mode, and the
  // model relies on that: a typed character is always inserted.
  const uint16_t keys[] = {'a', 'b', ' ', '\t', kbEnter, kbEnter, kbBack, kbDel, kbCtrlY, kbLeft,
                           kbRight, kbUp, kbUp, kbDown, kbDown, kbPgDn, kbPgUp, kbCtrlPgDn,
                           kbCtrlPgUp, kbEnd, kbHome, kbCtrlU, kbCtrlT, kbCtrlO};
  // The long one makes the buffer grow now and then, with the gap away from the cursor.
  const std::string inserts[] = {"", "q", "\t", "\r\n", "\n", "two\nlines", "tail\r\n", text.substr(0, 3000)};
  uint32_t seed = 12345;
  // A linear congruential generator whose unsigned arithmetic wraps at 32 bits. It returns 15 of
  // the upper bits, a value from 0 to 32767.
  auto next = [&] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
  // One draw stops at 32767, but the text can pass 60000 bytes, so two draws are joined into 30
  // bits. The + 1 lets the position be the very end of the text.
  auto nextPos = [&] { return static_cast<TBufPos>((next() << 15 | next()) % (e.BufLen + 1)); };
  // What replacing the selection (or inserting at the cursor) with s does to the model.
  auto replaceSelection = [&](const std::string& s) {
    // Reads the selection and cursor from the editor, so it has to run before the editor gets the
    // same edit.
    TBufPos from = e.HasSelection() ? e.SelStart : e.CurPtr, to = e.HasSelection() ? e.SelEnd : e.CurPtr;
    model.replace(from, to - from, s);
  };
  // An empty range changes nothing, as when there is nothing to delete at the start or end of the
  // text.
  auto erase = [&](TBufPos from, TBufPos to) { if (from < to) model.erase(from, to - from); };
  size_t smallest = text.size();
  int grown = 0;
  for (int step = 0; step < 4000; ++step) {
    const TBufPos size = e.BufSize;
    // Shifted keys select, and typing replaces selections: put lines back now and then.
    if (e.BufLen < 2000) {
      replaceSelection("x\r\ny\nz\n" + text.substr(0, 500));
      e.InsertText("x\r\ny\nz\n" + text.substr(0, 500), false);
    } else if (e.BufLen > 60000) {
      // from is below 30000 and the text is longer than 60000, so the whole range lies inside it.
      TBufPos from = nextPos() % 30000;
      erase(from, from + 30000);
      ASSERT_TRUE(e.ReplaceRange(from, from + 30000, ""));
    }
    smallest = std::min<size_t>(smallest, e.BufLen);
    uint16_t key = 0;
    switch (next() % 8) {
      case 0:  // a jump, selecting now and then: the gap stays behind
        e.SetCurPtr(nextPos(), next() % 4 == 0);
        break;
      case 1: {  // an edit somewhere else than the cursor
        // Removes up to 39 bytes, cut off at the end of the text. The range may be empty, and an
        // end may fall between a CR and its LF.
        TBufPos from = nextPos(), to = std::min<TBufPos>(e.BufLen, from + next() % 40);
        const std::string& s = inserts[next() % std::size(inserts)];
        model.replace(from, to - from, s);
        ASSERT_TRUE(e.ReplaceRange(from, to, s));
        // ReplaceRange must leave the cursor right behind the inserted text.
        ASSERT_EQ(e.CurPtr, from + s.size()) << "step " << step;
        break;
      }
      default: {
        key = keys[next() % std::size(keys)];
        // The cursor and selection are noted before the event, because handling it moves them.
        TBufPos cur = e.CurPtr;
        bool sel = e.HasSelection();
        switch (key) {
          case 'a': case 'b': case ' ': case '\t': replaceSelection(std::string(1, static_cast<char>(key))); break;
          case kbEnter: {
            // The expected line break is the editor's own choice, followed with auto-indent by the
            // blanks that lead the cursor's line, but only those in front of the cursor. "  li|ne"
            // gives the break plus two spaces.
            std::string br(e.LineBreak());
            if (e.AutoIndent)
              for (TBufPos q = e.LineStart(cur); q < cur && (model[q] == ' ' || model[q] == '\t'); ++q)
                br += model[q];
            replaceSelection(br);
            break;
          }
          // A selection takes the place of the single character. PrevChar and NextChar treat CR LF
          // as one step, so both bytes go together.
          case kbBack: if (sel) replaceSelection(""); else erase(e.PrevChar(cur), cur); break;
          case kbDel: if (sel) replaceSelection(""); else erase(cur, e.NextChar(cur)); break;
          // Works from the cursor's line alone, whether or not there is a selection.
          case kbCtrlY: erase(e.LineStart(cur), e.NextLine(cur)); break;
          case kbCtrlT: erase(cur, e.NextWord(cur)); break;
          default: break;  // moves the cursor only, or undo (below)
        }
        TEvent ev = TEvent::Key(key, next() % 4 == 0 ? kbShift : 0);
        e.HandleEvent(ev);
        // The model cannot predict an undo, so it takes over the editor's text. The position
        // checks below still apply to this step.
        if (key == kbCtrlU) model = e.Text();  // undo is checked on its own elsewhere
      }
    }
    std::string t = e.Text();
    if (t != model) {
      // Reports only the sizes and the first differing offset rather than two texts of many
      // thousand bytes. mismatch() with both ends given stops at the shorter one.
      size_t at = std::mismatch(t.begin(), t.end(), model.begin(), model.end()).first - t.begin();
      FAIL() << "step " << step << " key " << key << ": texts of " << t.size() << " and "
             << model.size() << " bytes differ from " << at;
    }
    if (e.BufLen > 0) {
      // nextPos() may return BufLen itself, which the remainder turns into 0, a valid index. The
      // test above keeps an empty text from causing a division by zero.
      TBufPos probe = nextPos() % e.BufLen;
      ASSERT_EQ(e.BufChar(probe), model[probe]) << "step " << step << " at " << probe;
    }
    int lines = static_cast<int>(std::count(t.begin(), t.end(), '\n'));
    int curLine = static_cast<int>(std::count(t.begin(), t.begin() + e.CurPtr, '\n'));
    ASSERT_EQ(e.Limit.Y, lines + 1) << "step " << step << " key " << key;
    ASSERT_EQ(e.CurPos.Y, curLine) << "step " << step << " key " << key;
    // Without an earlier LF, rfind() returns npos, and adding 1 wraps it to 0, the start of the
    // text. Cursor position 0 is handled apart, because 0 - 1 would make rfind() search the whole
    // text.
    size_t lineStart = e.CurPtr == 0 ? 0 : t.rfind('\n', e.CurPtr - 1) + 1;
    int col = 0;
    // A tab goes on to the next multiple of 8: from column 3, (3 | 7) + 1 is 8, and from 8 it is
    // 16.
    for (size_t q = lineStart; q < e.CurPtr; ++q) col = t[q] == '\t' ? (col | 7) + 1 : col + 1;
    ASSERT_EQ(e.CurPos.X, col) << "step " << step << " key " << key;
    int probe = static_cast<int>(next() % (lines + 1));
    size_t start = 0;
    // probe is at most the number of line ends, so each find() succeeds. Probe 0 leaves start at
    // 0.
    for (int l = 0; l < probe; ++l) start = t.find('\n', start) + 1;
    ASSERT_EQ(e.LineStartOf(probe), start) << "step " << step << " line " << probe;
    grown += e.BufSize != size;
  }
  // These last two checks guard the test itself: a run that emptied the text or hardly changed the
  // buffer size would pass the checks above without having tried much.
  EXPECT_GE(smallest, 200u) << "the text kept lines to walk";
  EXPECT_GE(grown, 3) << "the buffer grew under edits";
}

}  // namespace
