/*
 * Runs the editor inside a real TApplication on an in-memory 80x25 screen and compares the
 * resulting text, selection, scroll position and pictures with expected ones. A test queues keys,
 * mouse events, commands and actions in the driver, and they are consumed only when an event loop
 * runs, normally through Run(), which adds the quit sequence and blocks until the script ends.
 * State that exists only midway, such as an open dialog, is copied into locals by a queued action
 * and checked afterwards. Globals shared with the editor code are saved and put back around each
 * EditorAppTest case, while the EditorSearch cases call a bare editor or a layout function with no
 * application.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/screen.h"
#include "support/screen_colours.h"
#include "tui/driver/memory_driver.h"
#include "tui/editor/edit_window.h"
#include "tui/editor/std_editor_dialog.h"
#include "tui/editor_fixture.h"
#include "tui/program.h"

namespace {

// The letters of the colour pictures below: an edit window is blue.
const TColourKey Colours{wpBlueWindow,
                         {{'F', crFrameActive}, {'i', crFrameIcon}, {'e', crScrollerNormal}, {'E', crScrollerSelected},
                          {'n', crIndicator}, {'s', crScrollBarPage}, {'S', crScrollBarControls}}};

// Both SetUp and TearDown walk this list, and SavedCommands matches it by position only. A command
// whose state a new test depends on belongs here, otherwise it is neither disabled at the start
// nor restored.
const std::initializer_list<uint16_t> kEditorCommands = {
    cmUndo, cmCut, cmCopy, cmPaste, cmClear, cmFind, cmReplace, cmSearchAgain, cmSave, cmSaveAs};

// An application with the standard editor dialog, a hidden clipboard window and one
// desktop-sized edit window. Globals and the command set are put back afterwards.
struct EditorAppTest : ::testing::Test {
  // Declared before App, so it is destroyed after it: TProgram::Driver points at this object while
  // the application is in use.
  TMemoryDriver Driver{80, 25};
  TApplication App;
  TEditWindow* ClipWindow = nullptr;
  TEditWindow* Window = nullptr;
  // These initialisers run when the fixture is constructed, before SetUp replaces or clears the
  // globals, so they hold the values from outside the test.
  TEditorDialog SavedDialog = EditorDialog;
  uint16_t SavedFlags = EditorFlags;
  std::string SavedFind = FindStr, SavedReplace = ReplaceStr;
  std::vector<bool> SavedCommands;

  // The command states are read first, before Init and DisableCommands can change them. Desktop is
  // used only after App.Init().
  void SetUp() override {
    for (uint16_t c : kEditorCommands) SavedCommands.push_back(TView::CommandEnabled(c));
    TProgram::Driver = &Driver;
    App.Init();
    EditorDialog = StdEditorDialog;
    FindStr.clear();
    ReplaceStr.clear();
    // Starts with the editor commands off, so a command found enabled later was turned on by the
    // views during the test.
    TView::DisableCommands(kEditorCommands);
    ClipWindow = new TEditWindow(Desktop->GetExtent(), "", wnNoNumber);
    // Hidden before it is inserted, so that it does not appear in the screen pictures. It is still
    // a child of the desktop and can be shown later.
    ClipWindow->Hide();
    App.InsertWindow(ClipWindow);
    Clipboard = ClipWindow->Editor;
    Clipboard->CanUndo = false;
  }
  // The window fills the desktop, screen rows 1 to 23, and its frame takes one cell on each side.
  // Text therefore starts at screen column 1, row 2: a cell {x, y} shows column x - 1 + Delta.X of
  // line y - 2 + Delta.Y, both counted from 0. The mouse positions and rectangles in the tests
  // rely on this.
  TEditWindow* OpenWindow() {
    auto* w = new TEditWindow(Desktop->GetExtent(), "", 1);
    App.InsertWindow(w);
    return w;
  }
  // The application is shut down while the driver and Clipboard are still set; only then are the
  // globals reset. Clipboard points into a window of this application, so it must not keep its
  // value for the next test.
  void TearDown() override {
    App.Done();
    TProgram::Driver = nullptr;
    Clipboard = nullptr;
    EditorDialog = SavedDialog;
    EditorFlags = SavedFlags;
    FindStr = SavedFind;
    ReplaceStr = SavedReplace;
    // Follows the order in which SetUp pushed the states, so i picks the state saved for c.
    size_t i = 0;
    for (uint16_t c : kEditorCommands) {
      if (SavedCommands[i++]) TView::EnableCommand(c); else TView::DisableCommand(c);
    }
  }
  // Ends the script: quits without the questions about modified text.
  void Quit() {
    // Runs when the script reaches it, not when it is queued, so it also covers text modified by
    // the input before it. The cast skips desktop views that are not edit windows. Anything that
    // needs Modified must read it before this action, since afterwards it is false.
    Driver.PushAction([] {
      Desktop->ForEach([](TView* v) {
        if (auto* w = dynamic_cast<TEditWindow*>(v)) w->Editor->Modified = false;
      });
    });
    Driver.PushKey(kbAltX);
  }
  // Call it after the whole script is queued, because the quit sequence goes in behind what is
  // already there. The windows still open at the end survive the call, so tests can inspect their
  // editors afterwards, and a test may queue more and run again.
  void Run() {
    Quit();
    App.Run();
  }
};

// The picture and cursor position are taken before Ins is pressed and the cursor shape after it,
// hence two actions. "Hello" is 5 columns wide and the tab runs to column 8, so "world" starts
// there.
TEST_F(EditorAppTest, TypingShowsTextIndicatorAndCursor) {
  TEditWindow* w = OpenWindow();
  Driver.PushText("Hello\tworld");
  Driver.PushKey(kbEnter);
  Driver.PushText("ab");
  TScreenShot shot;
  TPoint cursor;
  Driver.PushAction([&] {
    shot = Shot(Driver);
    cursor = Driver.Cursor();
  });
  Driver.PushKey(kbIns);
  bool block = false;
  Driver.PushAction([&] { block = Driver.CursorBlock(); });
  Run();
  // The tab expanded to the next stop, the modified star and the cursor's line:column in
  // the bottom frame.
  ExpectScreen(shot, R"(

╔═[■]══════════════════════════════ Untitled ════════════════════════════1═[↕]═╗
║Hello   world                                                                 ▲
║ab                                                                            ■
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▒
║                                                                              ▼
╚═*═════ 2:3 ═════◄■▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►─┘
 Alt-X Exit
)");
  // The window's frame, its text and the bars: the top rows and the bottom one, where the
  // indicator sits in the frame.
  ExpectColours(shot, TRect(0, 1, 80, 4), Colours, R"(
FFFiFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFiFFF
FeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeS
FeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeS)");
  // The indicator covers columns 2 to 15, then come two frame cells, and the scroll bar runs from
  // column 18 to 77. Its arrows and thumb share the controls colour, and the last two cells, the
  // window corner, have the icon colour.
  ExpectColours(shot, TRect(0, 23, 80, 24), Colours, "FFnnnnnnnnnnnnnnFFSSsssssssssssssssssssssssssssssssssssssssssssssssssssssssssSii");

  EXPECT_EQ(cursor, (TPoint{3, 3}));
  EXPECT_TRUE(block);
  EXPECT_EQ(w->Editor->Text(), "Hello\tworld\nab");  // a new text: LF
}

// The text is 100 short lines and a last one of 120 x, so 101 lines in a view of 78 by 21. At the
// end Delta.Y is 101 - 21 = 80. Delta.X is 62, which leaves 120 - 62 = 58 x on the bottom row and
// puts the short lines out of sight.
TEST_F(EditorAppTest, ScrollsBothWaysAndTheBarsFollow) {
  TEditWindow* w = OpenWindow();
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += std::string(120, 'x');
  w->Editor->SetEditorText(text);
  Driver.PushKey(kbCtrlEnd);
  TScreenShot shot;
  TPoint delta;
  // Must be read here, since the Ctrl-Home that follows scrolls back to the origin.
  Driver.PushAction([&] { delta = w->Editor->Delta; shot = Shot(Driver); });
  Driver.PushKey(kbCtrlHome);
  Driver.PushEvent(TEvent::MouseAt(evMouseWheel, {10, 10}, 0));
  Run();
  EXPECT_EQ(w->Editor->Limit.Y, 101);
  // The view jumps a quarter width (19) past the cursor behind the last x; the last line
  // is at the bottom.
  EXPECT_EQ(delta, (TPoint{120 - 77 + 19, 80}));
  // Rows 2 to 21 are empty: "line 81" to "line 100" lie left of the view.
  ExpectScreen(shot, TRect(1, 2, 79, 23), R"(




















xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
)");
  EXPECT_EQ(w->Editor->Delta.X, 0);
  EXPECT_EQ(w->Editor->Delta.Y, 0);   // the wheel event had no direction
  EXPECT_EQ(w->Editor->CurPtr, 0);
}

TEST_F(EditorAppTest, ScrollBarAndWheelScrollWithoutMovingTheCursor) {
  TEditWindow* w = OpenWindow();
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\n";
  w->Editor->SetEditorText(text);
  TEvent wheel = TEvent::MouseAt(evMouseWheel, {10, 10}, 0);
  wheel.Mouse.Wheel = mwDown;
  Driver.PushEvent(wheel);
  Driver.PushEvent(wheel);
  int afterWheel = -1;
  Driver.PushAction([&] { afterWheel = w->Editor->Delta.Y; });
  // The down arrow of the vertical bar, on the right frame column at the bottom.
  Driver.PushEvent(TEvent::MouseAt(evMouseDown, {79, 22}));
  // Queued right behind the press, so the arrow is held for a single step; the expected 7 depends
  // on it.
  Driver.PushEvent(TEvent::MouseAt(evMouseUp, {79, 22}));
  TScreenShot shot;
  Driver.PushAction([&] { shot = Shot(Driver); });
  Run();
  EXPECT_EQ(afterWheel, 6);
  EXPECT_EQ(w->Editor->Delta.Y, 7);
  ExpectScreen(shot, TRect(1, 2, 79, 3), "line 8");
  EXPECT_EQ(w->Editor->CurPtr, 0);
}

TEST_F(EditorAppTest, MouseClickPlacesTheCursorAndDragSelects) {
  TEditWindow* w = OpenWindow();
  w->Editor->SetEditorText("first line\r\nsecond line\r\nthird");
  Driver.PushEvent(TEvent::MouseAt(evMouseDown, {3, 2}));
  Driver.PushEvent(TEvent::MouseAt(evMouseUp, {3, 2}));
  std::string afterClick;
  Driver.PushAction([&] { afterClick = EditorState(*w->Editor); });
  Driver.PushEvent(TEvent::MouseAt(evMouseDown, {8, 3}));
  // Beyond the end of "second line", which has 11 characters. The drag passes through here, but
  // the selection is decided by the last position.
  Driver.PushEvent(TEvent::MouseAt(evMouseMove, {20, 3}));
  Driver.PushEvent(TEvent::MouseAt(evMouseMove, {3, 4}));
  Driver.PushEvent(TEvent::MouseAt(evMouseUp, {3, 4}));
  TScreenShot shot;
  Driver.PushAction([&] { shot = Shot(Driver); });
  Run();
  EXPECT_EQ(afterClick, "fi|rst line\r\nsecond line\r\nthird");
  EXPECT_EQ(EditorState(*w->Editor), "first line\r\nsecond [line\r\nth|]ird");
  // The selection is lit from "line" to "th".
  ExpectColours(shot, TRect(1, 2, 13, 5), Colours, R"(
eeeeeeeeeeee
eeeeeeeEEEEe
EEeeeeeeeeee)");
}

// The first run ends with "alpha " pasted at the end, giving "alpha betaalpha ", and the leading
// "a" cut, giving "lpha betaalpha ". The second run starts from the clipboard that this cut left
// behind.
TEST_F(EditorAppTest, ClipboardRoundTripAndCommandStates) {
  TEditWindow* a = OpenWindow();
  a->Editor->SetEditorText("alpha beta");
  std::vector<bool> states;
  // Refills one shared vector, so a caller copies states before the next snap. The order of the
  // commands here is the order of the flags in the expected vectors: Cut, Copy, Paste, Clear,
  // Undo, Find, Save.
  auto snap = [&] {
    states.clear();
    for (uint16_t c : {cmCut, cmCopy, cmPaste, cmClear, cmUndo, cmFind, cmSave})
      states.push_back(TView::CommandEnabled(c));
  };
  std::vector<bool> atStart, selected, afterCopy, inactive;
  Driver.PushAction([&] { snap(); atStart = states; });
  Driver.PushKey(kbCtrlRight, kbShift);       // select "alpha "
  Driver.PushAction([&] { snap(); selected = states; });
  Driver.PushKey(kbCtrlIns);                  // copy
  // End drops the selection, so in the next snapshot Cut, Copy and Clear are off again while
  // Paste, now that the clipboard holds text, is on.
  Driver.PushKey(kbEnd);
  Driver.PushAction([&] { snap(); afterCopy = states; });
  Driver.PushKey(kbShiftIns);                 // paste
  Driver.PushKey(kbHome);
  Driver.PushKey(kbRight, kbShift);
  Driver.PushKey(kbShiftDel);                 // cut "a"
  Run();
  EXPECT_EQ(atStart, (std::vector<bool>{false, false, false, false, false, true, true}));
  EXPECT_EQ(selected, (std::vector<bool>{true, true, false, true, false, true, true}));
  EXPECT_EQ(afterCopy, (std::vector<bool>{false, false, true, false, false, true, true}));
  EXPECT_EQ(a->Editor->Text(), "lpha betaalpha ");
  EXPECT_EQ(EditorState(*Clipboard), "[a|]");  // each cut or copy replaces the clip
  EXPECT_FALSE(Clipboard->Modified);

  // A second window pastes the clipboard's selection; with no editor active all is off.
  TEditWindow* b = OpenWindow();
  Driver.PushKey(kbShiftIns);
  Driver.PushCommand(cmClose);  // both are modified: answer the question with No
  Driver.PushCommand(cmNo);
  Driver.PushCommand(cmClose);
  Driver.PushCommand(cmNo);
  // By now both edit windows are closed and the clipboard window is hidden, so no visible editor
  // is left to enable the commands.
  Driver.PushAction([&] { snap(); inactive = states; });
  Run();
  EXPECT_EQ(inactive, (std::vector<bool>(7, false)));
  (void)b;
}

// The copied text is caught by an action, because the later cut overwrites SystemClipboard. That
// cut takes the last "a" of "beta", selected backwards from the end of the line.
TEST_F(EditorAppTest, CopyAndCutAlsoOfferTheTextToTheSystemClipboard) {
  TEditWindow* a = OpenWindow();
  a->Editor->SetEditorText("alpha beta");
  std::string afterCopy;
  Driver.PushKey(kbCtrlRight, kbShift);  // "alpha "
  Driver.PushKey(kbCtrlIns);
  Driver.PushAction([&] { afterCopy = Driver.SystemClipboard; });
  Driver.PushKey(kbEnd);
  Driver.PushKey(kbLeft, kbShift);  // "a"
  Driver.PushKey(kbShiftDel);
  Run();
  EXPECT_EQ(afterCopy, "alpha ");
  EXPECT_EQ(Driver.SystemClipboard, "a");
}

// Closing this window only hides it: it keeps its owner, so the global Clipboard still points at a
// live editor and later copies have somewhere to go.
TEST_F(EditorAppTest, ClipboardWindowIsTitledAndHidesOnClose) {
  ClipWindow->Show();
  ClipWindow->Select();
  TScreenShot shown;
  Driver.PushAction([&] { shown = Shot(Driver); });
  Driver.PushCommand(cmClose);
  Run();
  EXPECT_TRUE(Shows(shown, "Clipboard"));
  EXPECT_FALSE(ClipWindow->GetState(sfVisible));
  EXPECT_EQ(ClipWindow->Owner, Desktop);
}

// The typed text and Enter are consumed by the dialog's own event loop, since cmFind opens it
// before they are reached. Of the three Ctrl-L, the first two find "cat" and the start of
// "category", and the third finds nothing and opens the message. The failed search leaves the last
// match selected.
TEST_F(EditorAppTest, FindDialogSearchAgainAndNotFound) {
  TEditWindow* w = OpenWindow();
  w->Editor->SetEditorText("a Cat, a cat, a category");
  Driver.PushCommand(cmFind);
  TScreenShot dialog;
  Driver.PushAction([&] { dialog = Shot(Driver); });
  Driver.PushText("cat");
  Driver.PushKey(kbEnter);
  std::string first;
  Driver.PushAction([&] { first = EditorState(*w->Editor); });
  Driver.PushKey(kbCtrlL);
  Driver.PushKey(kbCtrlL);
  Driver.PushKey(kbCtrlL);
  TScreenShot notFound;
  Driver.PushAction([&] { notFound = Shot(Driver); });
  // Closes the message box; without it the quit sequence would arrive while the box is still open.
  Driver.PushKey(kbEnter);
  Run();
  EXPECT_TRUE(Shows(dialog, "Text to find"));
  EXPECT_TRUE(Shows(dialog, "Whole words only"));
  EXPECT_EQ(first, "a [Cat|], a cat, a category");
  EXPECT_EQ(EditorState(*w->Editor), "a Cat, a cat, a [cat|]egory");
  EXPECT_TRUE(Shows(notFound, "Search string not found."));
  EXPECT_EQ(FindStr, "cat");
}

TEST_F(EditorAppTest, ReplaceAllWithPromptsThatLeaveTheMatchVisible) {
  TEditWindow* w = OpenWindow();
  std::string text;
  for (int i = 0; i < 40; ++i) text += i % 10 == 0 ? "the cat sat\r\n" : "filler\r\n";
  w->Editor->SetEditorText(text);
  // The replacement and the options are set up front, so the script only has to type the text to
  // find and press Enter.
  ReplaceStr = "dog";
  EditorFlags |= efReplaceAll | efPromptOnReplace;
  Driver.PushCommand(cmReplace);
  Driver.PushText("cat");
  Driver.PushKey(kbEnter);
  std::vector<std::string> clash;
  int prompts = 0;
  std::vector<uint16_t> answers = {cmYes, cmNo, cmYes, cmYes};
  bool modified = false;
  // Each prompt is checked and answered; the answer and the next check are queued at
  // once so that they follow each other while the prompt runs.
  std::function<void()> step = [&] {
    TPoint box;
    if (prompts == static_cast<int>(answers.size()) || !Driver.Find("Replace this occurence?", &box)) {
      // Has to be read before Quit(), whose action clears the flag.
      modified = w->Editor->Modified;
      Quit();
      return;
    }
    TEditor* e = w->Editor;
    // Turns the cursor's line into a screen row: subtracting Delta.Y gives the row within the
    // view, and MakeGlobal adds the view's position on the screen.
    int row = e->MakeGlobal({0, e->CurPos.Y - e->Delta.Y}).Y;
    // The box (its text row and 2 rows above, the buttons 4 below) must leave the row free.
    if (row >= box.Y - 3 && row <= box.Y + 6) clash.push_back("covers row " + std::to_string(row));
    Driver.PushCommand(answers[static_cast<size_t>(prompts++)]);
    Driver.PushAction(step);
  };
  Driver.PushAction(step);
  // App.Run() and not Run(), which would queue the quit sequence right behind the first step,
  // ahead of the answers. Here the last step calls Quit() itself, either after four answers or as
  // soon as no prompt is on the screen.
  App.Run();
  EXPECT_EQ(prompts, 4);
  EXPECT_TRUE(clash.empty()) << (clash.empty() ? "" : clash.front());
  std::string t = w->Editor->Text();
  EXPECT_EQ(t.find("cat"), t.rfind("cat"));  // exactly one cat left: the one answered No
  EXPECT_NE(t.find("the dog sat"), std::string::npos);
  EXPECT_TRUE(modified);
}

TEST(EditorSearch, FindsForwardFoldingOnlyAsciiCaseAndWholeWordsWhenAsked) {
  // Text and After use | for the cursor and [ ] for the selection; a search that fails must leave
  // the state as it was. "\xE4" and "cat" are separate literals because c and a are hex digits and
  // would be read as part of the escape. That case also shows that a byte above 127 counts as part
  // of a word.
  struct { const char* Text; const char* Find; uint16_t Options; const char* After; } cases[] = {
      {"|a Cat cat", "cat", 0, "a [Cat|] cat"},
      {"|a Cat cat", "cat", efCaseSensitive, "a Cat [cat|]"},
      {"|category cat", "cat", efWholeWordsOnly, "category [cat|]"},
      {"|cat_x cat", "cat", efWholeWordsOnly, "cat_x [cat|]"},
      {"|x\xE4" "cat cat", "cat", efWholeWordsOnly, "x\xE4" "cat [cat|]"},
      {"|ÄB äb", "äb", 0, "ÄB [äb|]"},  // only a..z fold
      {"ab|c", "ab", 0, "ab|c"},          // searches forward from the cursor
      // Candidates of either case, the other case found first or last.
      {"|xab ABc aBC", "abc", 0, "xab [ABc|] aBC"},
      {"|xAB abC", "abc", 0, "xAB [abC|]"},
      {"x|abcAbc", "Abc", efCaseSensitive, "xabc[Abc|]"},
      {"x|ab", "abc", 0, "x|ab"},          // the match would run past the end
  };
  // The gap at every place, matches straddling it included; the cursor where the case has it.
  for (auto& c : cases) {
    // Tries the gap at 0 up to and including BufLen. The end is tested inside the loop because the
    // length is known only once the text is loaded, and the editor is built anew each time because
    // Search changes the cursor and selection.
    for (TBufPos gap = 0;; ++gap) {
      TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
      LoadState(e, c.Text);
      if (gap > e.BufLen) break;
      TBufPos cur = e.CurPtr;
      e.MoveGap(gap);
      // Puts the cursor back where the case has it, so that only the gap's position differs
      // between the rounds.
      e.SetCurPtr(cur, false);
      e.Search(c.Find, c.Options);
      EXPECT_EQ(EditorState(e), c.After) << c.Text << " / " << c.Find << ", gap at " << gap;
    }
  }
}

TEST_F(EditorAppTest, AHundredThousandLinesScrollSearchAndShowTheirNumbers) {
  TEditWindow* w = OpenWindow();
  std::string text;
  for (int i = 1; i <= 100000; ++i) text += "line " + std::to_string(i) + "\n";
  text += "needle";
  w->Editor->SetEditorText(text);
  TScreenShot atEnd, afterPgUp, afterDrag, found;
  int thumb = 0;
  Driver.PushKey(kbCtrlPgDn);
  Driver.PushAction([&] {
    atEnd = Shot(Driver);
    thumb = w->Editor->VScrollBar->ThumbPos();
  });
  Driver.PushKey(kbPgUp);
  Driver.PushAction([&] { afterPgUp = Shot(Driver); });
  // The thumb dragged to the middle of the bar: the view shows the middle of the text.
  Driver.PushEvent(TEvent::MouseAt(evMouseDown, {79, 21}));  // the thumb, near the bar's end
  Driver.PushEvent(TEvent::MouseAt(evMouseMove, {79, 12}));
  Driver.PushEvent(TEvent::MouseAt(evMouseUp, {79, 12}));
  Driver.PushAction([&] { afterDrag = Shot(Driver); });
  Driver.PushKey(kbCtrlHome);
  // Prepares Ctrl-L without the dialog. With efCaseSensitive cleared the capitals match "needle",
  // and with efDoReplace cleared the command only searches.
  Driver.PushAction([&] { FindStr = "NEEDLE"; EditorFlags &= ~(efCaseSensitive | efDoReplace); });
  Driver.PushKey(kbCtrlL);
  Driver.PushAction([&] { found = Shot(Driver); });
  Run();
  const TRect lastRow(1, 22, 13, 23), firstRow(1, 2, 13, 3);
  ExpectScreen(atEnd, lastRow, "needle");
  ExpectScreen(atEnd, TRect(0, 23, 20, 24), "╚══ 100001:7 ═════◄■");
  EXPECT_EQ(thumb, 19);  // the end of the bar
  ExpectScreen(afterPgUp, lastRow, "line 99981");
  ExpectScreen(afterDrag, firstRow, "line 49991");
  ExpectScreen(found, lastRow, "needle");
  EXPECT_EQ(w->Editor->CurPos.Y, 100000);
}

// Tries each row of a 23-row desktop with a box 9 rows high. A free place exists in each case:
// even the middle row, 11, has 11 rows above and 11 below. Rectangles exclude their lower edge, so
// B.Y may equal desk.Y. The box stays centred across, (80 - 40) / 2 = 20.
TEST(EditorSearch, ReplacePromptStaysClearOfTheFoundRow) {
  TPoint box{40, 9}, desk{80, 23};
  for (int row = 0; row < desk.Y; ++row) {
    TRect r = ReplacePromptRect(box, desk, row);
    EXPECT_FALSE(row >= r.A.Y && row < r.B.Y) << row;
    EXPECT_GE(r.A.Y, 0);
    EXPECT_LE(r.B.Y, desk.Y);
    EXPECT_EQ(r.A.X, 20);
  }
}

}  // namespace

namespace {

// Calls the dialog function directly, with no App.Run(). The call blocks until the box is closed,
// so the action that takes the picture and the Enter that closes the box are queued beforehand, in
// that order.
TEST_F(EditorAppTest, FileErrorsGiveTheSystemsReasonOnASecondLine) {
  struct { int Dialog; int Error; const char* First; const char* Second; } cases[] = {
      {edCreateError, EACCES, "Error creating file /d/x.Kor.", "Permission denied"},
      {edWriteError, ENOSPC, "Error writing file /d/x.Kor.", "No space left on device"},
      {edWriteError, EFBIG, "Error writing file /d/x.Kor.", "File too large"},
      {edReadError, 0, "Error reading file /d/x.Kor.", nullptr},
  };
  for (auto& c : cases) {
    // Start at -1 so that two texts that were both not found fail the check for adjacent rows,
    // since -1 is not -1 + 1.
    TPoint first{-1, -1}, second{-1, -1};
    TScreenShot box;
    Driver.PushAction([&] {
      box = Shot(Driver);
      Driver.Find(c.First, &first);
      if (c.Second) Driver.Find(c.Second, &second);
    });
    Driver.PushKey(kbEnter);
    TEditorFileError e{"/d/x.Kor", c.Error};
    EditorDialog(c.Dialog, &e);
    EXPECT_TRUE(Shows(box, c.First));
    if (c.Second) {
      EXPECT_TRUE(Shows(box, c.Second));
      EXPECT_EQ(second.Y, first.Y + 1) << c.Second;
    } else {
      // Error 0 means that there is no system reason to show. The C library still has a text for
      // 0, commonly "Success", and it must not appear below a message about a failure.
      EXPECT_FALSE(Shows(box, "Success")) << "errno 0 gives no line of its own";
    }
  }
}

}  // namespace
