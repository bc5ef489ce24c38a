// Editing of an input line, driven by key events straight into the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/controls/input_line.h"
#include "tui/controls/picture_validator.h"
#include "base/pstring.h"

namespace {

TEvent K(uint16_t code, uint16_t shift = 0) { return TEvent::Key(code, shift); }

// The cast goes through uint8_t so that a character above 127 gives a positive key code.
std::vector<TEvent> Text(const std::string& s) {
  std::vector<TEvent> v;
  for (char c : s) v.push_back(K(static_cast<uint8_t>(c)));
  return v;
}

// Takes the left list by value and appends to that copy. A braced list cannot be an operand of +,
// which is why the tables below write Ev{...} in front of it.
std::vector<TEvent> operator+(std::vector<TEvent> a, const std::vector<TEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The line's text with '|' at the cursor and [ ] around the selection.
std::string Show(const TInputLine& l) {
  std::string s;
  // Runs one step past the last character, so that a cursor or a closing bracket at the end of the
  // text is shown: "abc" fully selected with the cursor at 3 gives "[abc]|".
  for (int i = 0; i <= static_cast<int>(l.Data.size()); ++i) {
    // An empty selection draws no brackets. They are placed before the bar at the same position,
    // so a cursor at the start of a selection reads "[|abc]d".
    if (l.SelStart < l.SelEnd && i == l.SelStart) s += '[';
    if (l.SelStart < l.SelEnd && i == l.SelEnd) s += ']';
    if (i == l.CurPos) s += '|';
    if (i < static_cast<int>(l.Data.size())) s += l.Data[static_cast<size_t>(i)];
  }
  return s;
}

using Ev = std::vector<TEvent>;

// Initial is the text before the line gets the focus, and Expected is written in the notation of
// Show.
struct EditCase {
  const char* Name;
  const char* Initial;
  std::vector<TEvent> Keys;
  const char* Expected;
};

// Each case gets a fresh line with room for six characters. The keys start from a fully selected
// text with the cursor behind it. In the last case two Ctrl+S take the cursor from 3 to 1, and
// Ctrl+G deletes the "b" there.
TEST(InputLineEditing, KeysEditAndSelectWithinTheMaximumLength) {
  const EditCase cases[] = {
      {"focus selects all", "abc", {}, "[abc]|"},
      {"typing replaces the selection", "abc", Text("xy"), "xy|"},
      {"Home then typing inserts", "abc", Ev{K(kbHome)} + Text("x"), "x|abc"},
      {"arrows move", "abc", {K(kbHome), K(kbRight), K(kbRight), K(kbLeft)}, "a|bc"},
      {"End", "abc", {K(kbHome), K(kbEnd)}, "abc|"},
      {"Backspace deletes before the cursor", "abc", {K(kbEnd), K(kbBack)}, "ab|"},
      {"Backspace at the start does nothing", "abc", {K(kbHome), K(kbBack)}, "|abc"},
      {"Backspace removes a selection", "abc", {K(kbBack)}, "|"},
      {"Del deletes at the cursor", "abc", {K(kbHome), K(kbDel)}, "|bc"},
      {"Del at the end does nothing", "abc", {K(kbEnd), K(kbDel)}, "abc|"},
      {"Ins switches to overwrite", "abc", Ev{K(kbHome), K(kbIns)} + Text("XY"), "XY|c"},
      {"Ctrl+Y clears", "abc", {K(kbHome), K(kbCtrlY)}, "|"},
      {"Shift+Left selects", "abcd", {K(kbEnd), K(kbLeft, kbShift), K(kbLeft, kbShift)}, "ab[|cd]"},
      {"Shift+Home selects to the start", "abcd", {K(kbEnd), K(kbLeft), K(kbHome, kbShift)}, "[|abc]d"},
      {"typing replaces a Shift selection", "abcd",
       Ev{K(kbHome), K(kbRight, kbShift), K(kbRight, kbShift)} + Text("Z"), "Z|cd"},
      {"plain arrow ends the selection", "abcd", {K(kbLeft)}, "abc|d"},
      {"max length holds", "", Text("123456789"), "123456|"},
      {"control characters are not typed", "", Ev{K(kbTab), K(kbEsc), K(kbCtrlBack)} + Text("a"), "a|"},
      {"WordStar keys", "abc", {K(kbCtrlS), K(kbCtrlS), K(kbCtrlG)}, "a|c"},
  };
  for (const EditCase& c : cases) {
    TInputLine line(TRect(0, 0, 12, 1), 6);
    line.SetText(c.Initial);
    // Stands in for the focus, as there is no dialog here. It comes after SetText because gaining
    // the focus is what selects the text.
    line.SetState(sfSelected, true);
    // The event is copied, since HandleEvent takes it by reference and may change it, while the
    // table is const.
    for (TEvent e : c.Keys) line.HandleEvent(e);
    EXPECT_EQ(Show(line), c.Expected) << c.Name;
  }
}

TEST(InputLineEditing, ScrollsToKeepTheCursorInView) {
  TInputLine line(TRect(0, 0, 6, 1), 20);  // four characters visible between the arrows
  line.SetState(sfSelected, true);
  for (TEvent e : Text("abcdefgh")) line.HandleEvent(e);
  // The cursor is behind the eighth character and four fit, so the view starts at 8 - 4 = 4.
  EXPECT_EQ(line.FirstPos, 4);
  TEvent home = K(kbHome);
  line.HandleEvent(home);
  EXPECT_EQ(line.FirstPos, 0);
}

TEST(InputLineEditing, KeysAreIgnoredWithoutTheFocus) {
  TInputLine line(TRect(0, 0, 10, 1), 6);
  TEvent e = K('a');
  line.HandleEvent(e);
  EXPECT_EQ(line.Data, "");
  // An unfocused line must not use up the event, or the view it is meant for would miss it.
  EXPECT_EQ(e.What, evKeyDown);  // left for others
}

// The x and the a fit no digit place and are dropped. The ten digits that remain get the blank and
// the dash from the picture, twelve characters in all, exactly the maximum length.
TEST(InputLineEditing, ValidatorRefusesAndFillsWhileTyping) {
  TInputLine line(TRect(0, 0, 16, 1), 12, new TPXPictureValidator("### ###-####", true));
  line.SetState(sfSelected, true);
  for (TEvent e : Text("12x3456a7890")) line.HandleEvent(e);
  EXPECT_EQ(Show(line), "123 456-7890|");
  TEvent back = K(kbBack);
  line.HandleEvent(back);
  // A text cut short at its end still fits the beginning of the picture, so Backspace works here.
  EXPECT_EQ(Show(line), "123 456-789|");
}

TEST(InputLineData, TransfersALengthPrefixedString) {
  TInputLine line(TRect(0, 0, 10, 1), 4);
  // The line reads and writes this many bytes at the pointer it is given: one length byte and four
  // characters. A smaller record would be overrun.
  ASSERT_EQ(line.DataSize(), sizeof(PString<4>));
  PString<4> in("abcd"), out("zz");
  line.SetData(&in);
  EXPECT_EQ(line.Data, "abcd");
  line.Data = "xy";
  line.GetData(&out);
  EXPECT_EQ(out.View(), "xy");
  EXPECT_EQ(out.Chars[2], '\0');  // the rest is cleared
  // A record whose length byte is too large is cut to the capacity.
  unsigned char bad[5] = {200, 'p', 'q', 'r', 's'};
  // The length says 200 but the array holds four characters, so the limit has to come from the
  // line's own maximum of 4.
  line.SetData(bad);
  EXPECT_EQ(line.Data, "pqrs");
}

}  // namespace
