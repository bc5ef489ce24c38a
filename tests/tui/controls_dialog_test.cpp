// A dialog with two input lines, labels and OK/Cancel, run through ExecuteDialog.
#include <gtest/gtest.h>

#include <string>

#include "controls_fixture.h"
#include "support/screen.h"
#include "support/screen_colours.h"
#include "tui/controls/button.h"
#include "tui/controls/input_line.h"
#include "tui/controls/label.h"
#include "tui/controls/picture_validator.h"
#include "tui/controls/range_validator.h"
#include "tui/controls/static_text.h"
#include "base/pstring.h"

namespace {

// ExecuteDialog gets a plain pointer to this record, so its fields must stand in the order in
// which Make inserts the two input lines, and each capacity must equal the maximum length of its
// line.
struct TRec {
  PString<10> Name;
  PString<4> Number;
};
// A field is one length byte plus its characters: 1 + 10 and 1 + 4. Padding between the fields
// would shift Number away from the place where its line reads and writes.
static_assert(sizeof(TRec) == 11 + 5);

// The letters of the colour pictures below.
const TColourKey Colours{wpGrayWindow,
                         {{'F', crFrameActive}, {'i', crFrameIcon}, {'l', crLabelNormal}, {'L', crLabelSelected},
                          {'h', crLabelShortcut}, {'p', crInputNormal}, {'P', crInputSelected}, {'b', crButtonNormal},
                          {'D', crButtonDefault}, {'B', crButtonSelected}, {'g', crButtonDisabled},
                          {'k', crButtonShortcut}, {'w', crButtonShadow}}};

// A test calls Make, queues keys and actions, and then calls Run, which works through the queue.
// The state of the controls is read inside queued actions, while the dialog is open; after Run the
// tests look at Rec, at local copies and at pointers they merely compare.
struct DialogTest : ControlsTest {
  TDialog* D = nullptr;
  TInputLine* Name = nullptr;
  TInputLine* Number = nullptr;
  TButton* Ok = nullptr;
  TButton* Cancel = nullptr;
  // These starting values are copied into the lines when Run starts, so a test may still change
  // Rec between Make and Run.
  TRec Rec{"abc", "12"};

  // Desktop rows 1..23; the 40x10 dialog is centred at (20, 7).
  void Make(TValidator* nameValidator = nullptr) {
    D = new TDialog(TRect(0, 0, 40, 10), "Test");
    // The centring gives x = (80 - 40) / 2 = 20 and y = (23 - 10) / 2 = 6, plus 1 for the menu
    // row. The screen rectangles in the tests below are built on this corner.
    D->Options |= ofCentered;
    // Twelve columns hold the ten characters plus one column for a scroll arrow at each side. The
    // line is made before its label, which needs the pointer as its link.
    Name = new TInputLine(TRect(12, 2, 24, 3), 10, nameValidator);
    D->Insert(Name);
    D->Insert(new TLabel(TRect(2, 2, 8, 3), "~N~ame:", Name));
    // The range validator turns away letters while typing and judges the finished number when OK
    // is pressed; 1 and 9000 themselves are valid.
    Number = new TInputLine(TRect(12, 4, 18, 5), 4, new TRangeValidator(1, 9000));
    D->Insert(Number);
    D->Insert(new TLabel(TRect(2, 4, 10, 5), "N~u~mber:", Number));
    // The 10x2 rectangle includes the shadow, which takes the last column and the lower row.
    Ok = new TButton(TRect(8, 7, 18, 9), "~O~K", cmOK, bfDefault);
    D->Insert(Ok);
    Cancel = new TButton(TRect(20, 7, 30, 9), "Cancel", cmCancel, bfNormal);
    D->Insert(Cancel);
    // Puts the focus on the first field after all the inserting. The tests that type at once
    // expect their text to land there.
    Name->Select();
  }
  // Blocks until the dialog ends, so whatever ends it must already be in the queue. Rec is written
  // on cmOK and stays as it was on cmCancel.
  uint16_t Run() { return App.ExecuteDialog(D, &Rec); }
  // Closes the message box on screen with Enter (its first button).
  void CloseBox() { Driver.PushKey(kbEnter); }
};

TEST_F(DialogTest, TypingTabAndEnterCopyTheDataOut) {
  Make();
  TScreenShot shown;
  // Queued ahead of the keys, so the picture shows the dialog before any typing. The lambda holds
  // a reference, so the local it fills has to live until Run returns.
  Driver.PushAction([&] { shown = Shot(Driver); });
  Driver.PushText("Bob");  // replaces the selected text
  Driver.PushKey(kbTab);
  Driver.PushText("90");
  // The focus is in the number line here; Enter goes on to the default button, which ends the
  // dialog with cmOK.
  Driver.PushKey(kbEnter);
  EXPECT_EQ(Run(), cmOK);
  // The dialog only: its frame active, the name's label lit while its line has the focus,
  // the name selected, OK the default button.
  ExpectScreen(shown, TRect(20, 7, 60, 17), R"(
╔═[■]════════════ Test ════════════════╗
║                                      ║
║ Name:      abc                       ║
║                                      ║
║ Number:    12                        ║
║                                      ║
║                                      ║
║           OK   ▄    Cancel ▄         ║
║         ▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀         ║
╚══════════════════════════════════════╝)", Colours, R"(
FFFiFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
F                                      F
F hLLLLL    pPPPpppppppp               F
F                                      F
F lhllllll  pppppp                     F
F                                      F
F                                      F
F       wDDDkDDDDw  wbbbbbbbbw         F
F       wwwwwwwwww  wwwwwwwwww         F
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF)");
  EXPECT_EQ(Rec.Name.View(), "Bob");
  EXPECT_EQ(Rec.Number.View(), "90");
}

// Keys marked kbPaste count as text and not as commands. In "AB\nC\tD\n" the two line ends and the
// tab vanish and the letters stay together as "ABCD", with the focus still in the name line.
TEST_F(DialogTest, PastedTextPressesNothingAndLosesItsLineEnds) {
  Make();
  auto paste = [&](std::string_view text) {
    // Line ends and tabs become the codes of the real Enter and Tab keys, so the paste mark alone
    // tells them from typed ones. The cast keeps characters above 127 from turning into negative
    // codes.
    for (char c : text) Driver.PushKey(c == '\n' ? kbEnter : c == '\t' ? kbTab : static_cast<uint8_t>(c), kbPaste);
  };
  std::string name;
  bool open = false;
  paste("AB\nC\tD\n");  // into the name line
  Driver.PushAction([&] { name = Name->Data; });
  Driver.PushAction([&] { Cancel->Focus(); });
  paste("o \n");  // on a button: neither its hot key, Space nor Enter press anything
  // Taken after the paste on the button: sfModal is still set as long as nothing has ended the
  // dialog.
  Driver.PushAction([&] { open = D->State & sfModal; });
  // Cancel has the focus at this point and would take the typed Enter for itself, so the focus
  // must go back to an input line first.
  Driver.PushAction([&] { Name->Focus(); });
  Driver.PushKey(kbEnter);  // a typed Enter still presses OK
  EXPECT_EQ(Run(), cmOK);
  EXPECT_EQ(name, "ABCD");
  EXPECT_TRUE(open);
  EXPECT_EQ(Rec.Name.View(), "ABCD");
}

// A refused key must change neither the text nor the selection. Were the selection lost, the 5
// typed next would join the old digits, as in "125", instead of replacing them.
TEST_F(DialogTest, RefusedKeyLeavesTheLineAndItsSelectionAlone) {
  Make();
  std::string afterRefusal;
  Driver.PushKey(kbAltU);  // "12" selected
  Driver.PushKey('x');
  Driver.PushAction([&] {
    // Packs text and selection into one string, so a single comparison checks both; " selected" is
    // added when the marked part runs from 0 to 2, the whole of "12".
    afterRefusal = Number->Data + (Number->SelStart == 0 && Number->SelEnd == 2 ? " selected" : "");
  });
  Driver.PushKey('5');  // replaces the selection
  Driver.PushKey(kbEnter);
  EXPECT_EQ(Run(), cmOK);
  EXPECT_EQ(afterRefusal, "12 selected");
  EXPECT_EQ(Rec.Number.View(), "5");
}

// The typed "zzz" changes the line's own text. Esc ends the dialog without copying it out, so the
// record keeps both old values.
TEST_F(DialogTest, EscCancelsAndLeavesTheRecord) {
  Make();
  Driver.PushText("zzz");
  Driver.PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_EQ(Rec.Name.View(), "abc");
  EXPECT_EQ(Rec.Number.View(), "12");
}

// Starting at Name, four Tabs go through Number, OK and Cancel and wrap round to Name; Shift+Tab
// then wraps the other way to Cancel. The labels were inserted between these controls but are
// passed over.
TEST_F(DialogTest, TabVisitsTheControlsInInsertionOrder) {
  Make();
  std::vector<TView*> seen;
  for (int i = 0; i < 4; ++i) {
    Driver.PushKey(kbTab);
    // One action after each key records the stop; reading D->Current after Run would give no more
    // than the last one.
    Driver.PushAction([&] { seen.push_back(D->Current); });
  }
  Driver.PushKey(kbShiftTab);
  Driver.PushAction([&] { seen.push_back(D->Current); });
  Driver.PushKey(kbEsc);
  Run();
  std::vector<TView*> expected{Number, Ok, Cancel, Name, Cancel};
  EXPECT_EQ(seen, expected);
}

// Alt+U reaches the number line through the label linked to it, and the text there is selected on
// arrival, so "5" replaces "12". Alt+O presses OK although an input line has the focus.
TEST_F(DialogTest, HotKeysFocusThroughLabelsAndPressButtons) {
  Make();
  TView* afterAltU = nullptr;
  Driver.PushText("o");  // a plain letter goes into the focused input line, not to OK
  Driver.PushKey(kbAltU);
  Driver.PushAction([&] { afterAltU = D->Current; });
  Driver.PushText("5");
  Driver.PushKey(kbAltO);
  EXPECT_EQ(Run(), cmOK);
  EXPECT_EQ(afterAltU, Number);
  EXPECT_EQ(Rec.Name.View(), "o");
  EXPECT_EQ(Rec.Number.View(), "5");
}

// With a button focused no line takes the letter, so it works as a hot key. Its owner OK is
// pressed, not the focused Cancel.
TEST_F(DialogTest, PlainLetterPressesAButtonWhenNoInputLineHasTheFocus) {
  Make();
  Driver.PushAction([&] { Cancel->Focus(); });
  Driver.PushText("o");
  EXPECT_EQ(Run(), cmOK);
}

TEST_F(DialogTest, LabelIsHighlightedWhileItsLinkHasTheFocus) {
  Make();
  TScreenShot nameFocused, numberFocused;
  Driver.PushAction([&] { nameFocused = Shot(Driver); });
  Driver.PushKey(kbTab);
  Driver.PushAction([&] { numberFocused = Shot(Driver); });
  Driver.PushKey(kbEsc);
  Run();
  // Covers both labels: the dialog's corner (20, 7) plus the name label's (2, 2) gives (22, 9),
  // and the number label stands two rows lower. The empty middle line of the pictures is the row
  // between them.
  const TRect labels(22, 9, 30, 12);
  ExpectColours(nameFocused, labels, Colours, R"(
hLLLLL

lhllllll)");
  ExpectColours(numberFocused, labels, Colours, R"(
hlllll

LhLLLLLL)");
}

// Checking starts at the number: "0" is out of range, so the first box speaks of the range and the
// focus goes there. After "9000" the number passes and the check reaches "ab", which is one letter
// short of "&&&".
TEST_F(DialogTest, OkValidatesFromTheLastFieldBackAndKeepsTheDialogOpen) {
  Make(new TPXPictureValidator("&&&", false));
  // Both fields start out invalid, which shows the order of the checks. The assignment works after
  // Make because the data is loaded in Run.
  Rec = TRec{"ab", "0"};
  TScreenShot first, second;
  TView* focusAfterFirst = nullptr;
  Driver.PushKey(kbEnter);
  // The message box runs its own loop on the same queue, so this action and the Enter after it are
  // carried out while the box is open. They must follow the key that opens it.
  Driver.PushAction([&] { first = Shot(Driver); });
  CloseBox();
  Driver.PushAction([&] { focusAfterFirst = D->Current; });
  Driver.PushText("9000");
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { second = Shot(Driver); });
  CloseBox();
  // Typed in small letters into the name line, which got the focus from the failed check. The
  // picture's & turns them into capitals, hence "XYZ" in the record.
  Driver.PushText("xyz");
  Driver.PushKey(kbEnter);
  EXPECT_EQ(Run(), cmOK);
  EXPECT_TRUE(Shows(first, "Error"));
  EXPECT_TRUE(Shows(first, "Value not in the range 1 to 9000"));
  EXPECT_FALSE(Shows(first, "conform")) << "the name is not asked yet";
  EXPECT_EQ(focusAfterFirst, Number);
  EXPECT_TRUE(Shows(second, "Input does not conform to picture:"));
  EXPECT_TRUE(Shows(second, " &&&"));
  EXPECT_EQ(Rec.Name.View(), "XYZ");
  EXPECT_EQ(Rec.Number.View(), "9000");
}

// An empty number counts as out of range, so OK does not close the dialog. Esc leaves without
// asking the validators.
TEST_F(DialogTest, EmptyRangeFieldIsRefusedAndCancelStillWorks) {
  Make();
  Rec.Number = "";
  TScreenShot box;
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { box = Shot(Driver); });
  CloseBox();
  Driver.PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_TRUE(Shows(box, "Value not in the range 1 to 9000"));
}

TEST_F(DialogTest, ValidatedFieldKeepsTheFocusWhenItFails) {
  Make(new TPXPictureValidator("&&&", false));
  // With this option the validator is also asked when the focus is about to leave the line, not
  // just on OK. It must be set before Run handles the Tab.
  Name->Options |= ofValidate;
  Rec.Name = "ab";
  TScreenShot box;
  TView* afterFailedTab = nullptr;
  TView* afterGoodTab = nullptr;
  Driver.PushKey(kbTab);
  Driver.PushAction([&] { box = Shot(Driver); });
  CloseBox();
  Driver.PushAction([&] { afterFailedTab = D->Current; });
  // End drops the selection, so "c" is added to "ab" and completes the three letters. Typed over a
  // selection it would leave a single letter, and the second Tab would fail too.
  Driver.PushKey(kbEnd);
  Driver.PushText("c");
  Driver.PushKey(kbTab);
  Driver.PushAction([&] { afterGoodTab = D->Current; });
  Driver.PushKey(kbEsc);
  Run();
  EXPECT_TRUE(Shows(box, "Input does not conform to picture:"));
  EXPECT_EQ(afterFailedTab, Name);
  EXPECT_EQ(afterGoodTab, Number);
}

TEST_F(DialogTest, MouseClickOnAButtonPressesIt) {
  Make();
  // The OK button's body: dialog (20,7) + button (8,7) + one column in.
  TPoint at{20 + 8 + 3, 7 + 7};
  // Mouse positions are screen positions. (31, 14) lies in the title row of OK, and the press
  // takes effect when the button is released over it.
  Driver.PushEvent(TEvent::MouseAt(evMouseDown, at));
  Driver.PushEvent(TEvent::MouseAt(evMouseUp, at));
  EXPECT_EQ(Run(), cmOK);
}

// OK covers columns 28 to 37 and rows 14 to 15, so (50, 20) is outside it and even below the
// dialog. The dialog is still open for Esc; a press would have returned cmOK.
TEST_F(DialogTest, ReleaseOutsideTheButtonDoesNotPress) {
  Make();
  Driver.PushEvent(TEvent::MouseAt(evMouseDown, {31, 14}));
  Driver.PushEvent(TEvent::MouseAt(evMouseMove, {50, 20}));
  Driver.PushEvent(TEvent::MouseAt(evMouseUp, {50, 20}));
  Driver.PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
}

// The row of both buttons' titles: OK at columns 28..37, Cancel at 40..49.
const TRect ButtonRow(28, 14, 50, 15);

// A focused button takes over the default role, so Enter returns cmCancel although OK was made
// with bfDefault. AmDefault is checked inside an action because it follows the focus while the
// dialog runs.
TEST_F(DialogTest, FocusedButtonTakesEnterFromTheDefault) {
  Make();
  TScreenShot shot;
  Driver.PushAction([&] { Cancel->Focus(); });
  Driver.PushAction([&] {
    EXPECT_TRUE(Cancel->AmDefault);
    EXPECT_FALSE(Ok->AmDefault);
  });
  Driver.PushEvent(TEvent());  // a repaint before the look
  Driver.PushAction([&] { shot = Shot(Driver); });
  Driver.PushKey(kbEnter);
  EXPECT_EQ(Run(), cmCancel);
  // Cancel shows the focus; OK is plain, no longer the default.
  ExpectColours(shot, ButtonRow, Colours, "wbbbkbbbbw  wBBBBBBBBw");
}

TEST_F(DialogTest, DisabledCommandDisablesItsButton) {
  Make();
  // The set of enabled commands is static and shared by all tests. The destructor turns cmOK on
  // again even if the test is left early; otherwise OK buttons would stay dead in the tests that
  // follow.
  struct Restore {
    ~Restore() { TView::EnableCommand(cmOK); }
  } restore;
  TView::DisableCommand(cmOK);
  bool disabled = false;
  TScreenShot shot;
  // The default button is disabled, so Enter ends nothing and the dialog is still there for the
  // picture and for Esc.
  Driver.PushKey(kbEnter);  // nothing to press
  Driver.PushAction([&] {
    disabled = Ok->GetState(sfDisabled);
    shot = Shot(Driver);
  });
  Driver.PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_TRUE(disabled);
  // Grey all over, its hot letter too.
  ExpectColours(shot, ButtonRow, Colours, "wggggggggw  wbbbbbbbbw");
}

TEST_F(DialogTest, ButtonIsDrawnWithShadowAndHotKey) {
  Make();
  TScreenShot shot;
  Driver.PushAction([&] { shot = Shot(Driver); });
  Driver.PushKey(kbEsc);
  Run();
  // The button's two rows and the column of shadow right of it; the hot letter stands out
  // of the default button's body.
  ExpectScreen(shot, TRect(28, 14, 38, 16), R"(
    OK   ▄
  ▀▀▀▀▀▀▀▀)", Colours, R"(
wDDDkDDDDw
wwwwwwwwww)");
}

TEST_F(DialogTest, LongTextScrollsWithArrows) {
  Make();
  Rec.Name = "abcdefghij";
  TScreenShot start, end;
  Driver.PushKey(kbHome);
  Driver.PushAction([&] { start = Shot(Driver); });
  Driver.PushKey(kbEnd);
  Driver.PushAction([&] { end = Shot(Driver); });
  Driver.PushKey(kbEsc);
  // Eight columns less two for the arrows leave six. Home shows the text from "a", with more to
  // the right; End puts the cursor at 10, so the view starts at 10 - 6 = 4, the letter "e".
  Name->SetBounds(TRect(12, 2, 20, 3));  // six characters between the arrow columns
  Run();
  const TRect field(32, 9, 40, 10);
  ExpectScreen(start, field, " abcdef►");
  ExpectScreen(end, field, "◄efghij");
}

TEST_F(DialogTest, StaticTextIsCentredAndWrappedOnScreen) {
  D = new TDialog(TRect(0, 0, 30, 8), "Text");
  D->Options |= ofCentered;
  // The leading \x03 centres the line up to the next \r. The text is 26 columns wide: "one two
  // three four five" takes 23 and starts at (26 - 23) / 2 = 1, " six" would make 27 and wraps, and
  // its row is centred anew at 11.
  D->Insert(new TStaticText(TRect(2, 1, 28, 4), "\x03" "one two three four five six\rleft\rhidden"));
  D->Insert(new TButton(TRect(10, 5, 20, 7), "O~k~", cmOK, bfDefault));
  TScreenShot shot;
  // 30x8 centred on the desktop: x 25, y 1 + 7 = 8; text at (27, 9).
  Driver.PushAction([&] { shot = Shot(Driver); });
  Driver.PushKey(kbEnter);
  // A null record means that no data is copied in or out.
  EXPECT_EQ(App.ExecuteDialog(D, nullptr), cmOK);
  ExpectScreen(shot, TRect(27, 9, 53, 12), R"(
 one two three four five
           six
left)");
  EXPECT_FALSE(Shows(shot, "hidden")) << "rows beyond the height are not drawn";
}

}  // namespace
