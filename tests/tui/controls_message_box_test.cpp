/*
 * Opens message boxes on an in-memory screen and checks their result, text, size and colours. A
 * box runs its own event loop and returns only once closed, so each test queues its events before
 * the call. The queue is worked off in order: an action placed ahead of the closing key sees the
 * box still open and can copy the screen. Sizes are also checked directly, with MessageBoxSize
 * giving the box and LayoutStaticText the rows its text takes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "controls_fixture.h"
#include "support/screen.h"
#include "support/screen_colours.h"
#include "tui/controls/message_box.h"
#include "tui/controls/static_text.h"

namespace {

using MessageBoxTest = ControlsTest;

// The letters of the colour pictures below.
const TColourKey Colours{wpGrayWindow,
                         {{'F', crFrameActive}, {'i', crFrameIcon}, {'t', crStaticText}, {'L', crLabelSelected},
                          {'k', crLabelShortcut}, {'p', crInputNormal}, {'P', crInputSelected},
                          {'b', crButtonNormal}, {'B', crButtonSelected}, {'D', crButtonDefault},
                          {'h', crButtonShortcut}, {'w', crButtonShadow}}};

TEST_F(MessageBoxTest, TitlesFollowTheKind) {
  struct {
    uint16_t Kind;
    const char* Title;
  } cases[] = {{mfWarning, " Warning "}, {mfError, " Error "}, {mfInformation, " Information "},
               {mfConfirmation, " Confirm "}};
  for (auto& c : cases) {
    TScreenShot box;
    Driver.PushAction([&] { box = Shot(Driver); });
    Driver.PushKey(kbEsc);
    // Esc gives cmCancel even though the box offers nothing but an OK button.
    EXPECT_EQ(MessageBox("Text", c.Kind | mfOKButton), cmCancel) << c.Title;
    EXPECT_TRUE(Shows(box, c.Title));
  }
}

TEST_F(MessageBoxTest, ButtonsAndTheirResults) {
  // The focus starts on Yes, so one Tab leads to No and two lead to Cancel. A hot key needs no
  // Alt, as no input line in the box would take the letter.
  struct {
    const char* Name;
    uint16_t Options;
    std::vector<TEvent> Keys;
    uint16_t Result;
  } cases[] = {
      {"Enter takes the first button", mfConfirmation | mfYesNoCancel, {TEvent::Key(kbEnter)}, cmYes},
      {"plain hot key", mfConfirmation | mfYesNoCancel, {TEvent::Key('n')}, cmNo},
      {"Alt hot key", mfConfirmation | mfYesNoCancel, {TEvent::Key(kbAltY)}, cmYes},
      {"Tab then Enter", mfConfirmation | mfYesNoCancel, {TEvent::Key(kbTab), TEvent::Key(kbEnter)}, cmNo},
      {"Tab twice then Space", mfConfirmation | mfYesNoCancel,
       {TEvent::Key(kbTab), TEvent::Key(kbTab), TEvent::Key(' ')}, cmCancel},
      {"Esc", mfConfirmation | mfYesNoCancel, {TEvent::Key(kbEsc)}, cmCancel},
      {"OK", mfError | mfOKButton, {TEvent::Key(kbEnter)}, cmOK},
      {"OK by hot key", mfError | mfOKCancel, {TEvent::Key('k')}, cmOK},
  };
  for (auto& c : cases) {
    for (const TEvent& e : c.Keys) Driver.PushEvent(e);
    EXPECT_EQ(MessageBox("Question?", c.Options), c.Result) << c.Name;
  }
}

TEST_F(MessageBoxTest, ClassicBoxIsCentredWithTextAndButtons) {
  TScreenShot shot;
  Driver.PushAction([&] { shot = Shot(Driver); });
  Driver.PushKey(kbEsc);
  // The literal is split because C is a hex digit and would be read as part of the escape. The
  // leading \x03 centres its own row only; after \r the text is back at the left.
  MessageBox("\x03" "Centred\rleft", mfConfirmation | mfYesNoCancel);
  // 40x9 on the 80x23 desktop below the menu bar: (20, 8), the title centred in the frame;
  // the first button has the focus.
  ExpectScreen(shot, TRect(20, 8, 60, 17), R"(
╔═[■]══════════ Confirm ═══════════════╗
║                                      ║
║                Centred               ║
║  left                                ║
║                                      ║
║                                      ║
║     Yes   ▄      No   ▄    Cancel ▄  ║
║    ▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀  ║
╚══════════════════════════════════════╝
)", Colours, R"(
FFFiFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
F                                      F
F               ttttttt                F
F  tttt                                F
F                                      F
F                                      F
F  wBBhBBBBBw  wbbbhbbbbw  wbbbbbbbbw  F
F  wwwwwwwwww  wwwwwwwwww  wwwwwwwwww  F
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF)");
}

TEST_F(MessageBoxTest, LongTextGrowsTheBoxInsteadOfBeingCut) {
  std::string text;
  // Ten words of three characters and thirty of four, blanks included, make 150 characters.
  for (int i = 0; i < 40; ++i) text += "w" + std::to_string(i) + " ";
  TPoint size = MessageBoxSize(text, mfOKButton, {80, 23});
  EXPECT_GT(size.X * size.Y, 40 * 9);
  TScreenShot shot;
  Driver.PushAction([&] { shot = Shot(Driver); });
  Driver.PushKey(kbEnter);
  EXPECT_EQ(MessageBox(text, mfInformation | mfOKButton), cmOK);
  // The blanks on both sides keep w1 from being found in w10, and show that no word was split
  // between two rows.
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(Shows(shot, " w" + std::to_string(i) + " "));
  EXPECT_EQ(MessageBoxSize("short", mfOKButton, {80, 23}), (TPoint{40, 9}));
}

// A long file name on a row of its own is not broken while the screen has room for it;
// one longer than the widest box still is.
TEST_F(MessageBoxTest, ALongNameWidensTheBoxRatherThanBreak) {
  const std::string name = "/home/someone/.config/kormail/settings-of-a-long-name";  // 53
  // The literal is split after the second \x0D because the c of "conference" is a hex digit too.
  const std::string text = "A setting is given twice:\x0D" + name + "\x0D" "conference: lines 2 and 4; line 4 counts.";
  const TPoint size = MessageBoxSize(text, mfOKButton, {80, 23});
  bool whole = false;
  // Five columns of the box are not available to the text. Rows are compared without trailing
  // blanks; on a blank row npos + 1 wraps to 0 and leaves an empty string.
  for (std::string row : LayoutStaticText(text, size.X - 5)) whole |= row.substr(0, row.find_last_not_of(' ') + 1) == name;
  EXPECT_TRUE(whole) << size.X;
  EXPECT_LE(size.X, 76);
  // The name's 53 characters cannot fit in 50 columns, so here the screen's width has to win over
  // keeping it whole.
  const TPoint narrow = MessageBoxSize(text, mfOKButton, {50, 23});
  EXPECT_LE(narrow.X, 50);
  EXPECT_EQ(MessageBoxSize("short", mfOKButton, {80, 23}), (TPoint{40, 9}));
}

TEST_F(MessageBoxTest, ToolMessageUsesTheScreenWidthBeforeItIsCut) {
  // A tool's report: several lines of about 90 characters, as an archiver writes them. At
  // 76 columns each takes two rows, too many for 25 lines; a wide screen shows it whole.
  std::string text = "Cannot pack ZRK.REP with zip (exit code 15):\n";
  for (int i = 0; i < 10; ++i)
    text += "zip I/O error: No space left on device while writing part " + std::to_string(i) +
            " of the temporary archive zi" + std::to_string(1000 + i) + "\n";
  for (TPoint room : {TPoint{80, 23}, TPoint{132, 23}, TPoint{132, 8}}) {
    TPoint size = MessageBoxSize(text, mfOKButton, room);
    EXPECT_LE(size.X, room.X);
    // A box is at least 9 rows high, so in a room of 8 rows the limit is 9.
    EXPECT_LE(size.Y, std::max(room.Y, 9));
  }
  TPoint wide = MessageBoxSize(text, mfOKButton, {132, 23});
  // Frame, blank row and buttons take 5 rows; the laid out text must fit in the rest, or its end
  // would be cut.
  EXPECT_LE(static_cast<int>(LayoutStaticText(text, wide.X - 5).size()) + 5, wide.Y);
  std::string screen;
  Driver.PushResize(132, 25);
  // The box opens inside this action, so its loop takes the next action and Enter from the same
  // queue. cmQuit is left for App.Run.
  Driver.PushAction([&] { MessageBox(text, mfError | mfOKButton); });  // runs the two below
  Driver.PushAction([&] { screen = Driver.Screen(); });
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmQuit);
  App.Run();
  for (int i = 0; i < 10; ++i) {
    // The number ends each line of the report, so finding it shows that the line was not cut
    // short.
    std::string tail = "zi" + std::to_string(1000 + i);
    EXPECT_NE(screen.find(tail), std::string::npos) << tail;
  }
}

TEST_F(MessageBoxTest, FormatsItsArguments) {
  TScreenShot shot;
  Driver.PushAction([&] { shot = Shot(Driver); });
  Driver.PushKey(kbEnter);
  MessageBox(mfError | mfOKButton, "Error reading file %s.", "/tmp/a.kor");
  EXPECT_TRUE(Shows(shot, "Error reading file /tmp/a.kor."));
}

// A plain TEST without the fixture: no application runs that could show the box, and the call must
// return instead of waiting for a key.
TEST(MessageBoxWithoutProgram, ReturnsCancel) {
  EXPECT_EQ(MessageBox("nobody sees this", mfError | mfOKButton), cmCancel);
}

}  // namespace
