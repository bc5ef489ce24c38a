/*
 * Drives the whole program through queued keys, commands and actions and checks its windows: new
 * listings, opening files, the clipboard, tiling and the documentation window. RunApp consumes the
 * queue, so everything before it is a script and most checks come after it. Actions placed between
 * the keys take screen shots or copy state at that moment. The first Enter in the scripts gets
 * past the start of the program, and each script must answer every box it causes, or later keys go
 * to the wrong place.
 */
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/doc_window.h"
#include "app/listing_window.h"
#include "app_fixture.h"
#include "support/files.h"
#include "support/screen.h"
#include "tui/editor/editor.h"

namespace {

// Gives null when there is no desktop, no current window or a current window of another kind, so
// callers test the result before using it.
TListingWindow* FrontListingWindow() {
  return Desktop ? dynamic_cast<TListingWindow*>(Desktop->Current) : nullptr;
}

TEST_F(AppTest, NewListingFillsTheDesktopAndF8IsNotImplemented) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmNew);
  Driver.PushText("abc");
  TRect bounds, desktop;
  bool tileable = false;
  int number = -1;
  TScreenShot refused;
  std::string text;
  Driver.PushAction([&] {
    desktop = Desktop->GetExtent();
    if (auto* w = FrontListingWindow()) {
      bounds = w->GetBounds();
      tileable = w->Options & ofTileable;
      number = w->Number;
    }
  });
  Driver.PushKey(kbF8);
  Driver.PushAction([&] { refused = Shot(Driver); });
  // Closes the message box, so that the text is read with the listing in front again and shows
  // that F8 changed nothing.
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { if (auto* w = FrontListingWindow()) text = w->Editor->Text(); });
  Driver.PushKey(kbEsc);  // Esc does not close a listing window
  bool stillOpen = false;
  Driver.PushAction([&] { stillOpen = FrontListingWindow() != nullptr; });
  Driver.PushKey(kbAltF3);
  Driver.PushKey('n');  // "Save untitled file?" No
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_EQ(bounds, desktop);
  EXPECT_TRUE(tileable);
  EXPECT_EQ(number, wnNoNumber);
  EXPECT_TRUE(Shows(refused, "This feature is not implemented."));
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(stillOpen);
}

// Unlike a missing name given at the start of the program, a missing file opened this way is an
// error and leaves no window.
TEST_F(AppTest, OpeningAMissingFileOpensNoWindowAndF9IsStillEnabled) {
  Driver.PushKey(kbEnter);
  TScreenShot error;
  // Both start with the value that fails, so the checks can not pass if the action below does not
  // run.
  bool window = true, f9 = false;
  Driver.PushAction([&] {
    OpenListingWindow((Dir / "missing.Kor").string(), true);
  });
  Driver.PushAction([&] { error = Shot(Driver); });
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] {
    window = FrontListingWindow() != nullptr;
    f9 = TView::CommandEnabled(cmWriteQwk);
  });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(Shows(error, "Error reading file"));
  EXPECT_FALSE(window);
  EXPECT_TRUE(f9);
}

// The dialog is opened twice. What was typed the first time must not come back the second time:
// both shots have to show the *.Kor pattern and a list without b.txt.
TEST_F(AppTest, OpenDialogStartsFromKorEveryTimeAndCancelOpensNothing) {
  WriteFile("a.Kor", "alpha\r\n");
  WriteFile("b.txt", "beta\r\n");
  Driver.PushKey(kbEnter);
  std::vector<TScreenShot> listed;
  for (int i = 0; i < 2; ++i) {
    Driver.PushKey(kbF3);
    Driver.PushAction([&] { listed.push_back(Shot(Driver)); });
    Driver.PushText("zz");  // typed over the name, then thrown away
    Driver.PushKey(kbEsc);
  }
  bool none = false;
  Driver.PushAction([&] { none = FrontListingWindow() == nullptr; });
  Driver.PushKey(kbAltX);
  RunApp();
  ASSERT_EQ(listed.size(), 2u);
  for (const TScreenShot& shot : listed) {
    EXPECT_TRUE(Shows(shot, "Open file"));
    EXPECT_TRUE(Shows(shot, "*.Kor"));
    EXPECT_TRUE(Shows(shot, "a.Kor"));
    EXPECT_FALSE(Shows(shot, "b.txt"));
  }
  EXPECT_TRUE(none);
}

TEST_F(AppTest, ClipboardWindowShowsItsTitleAndHidesOnClose) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmShowClip);
  TScreenShot shown, f9Box, closed;
  bool front = false, visibleAfterClose = true;
  Driver.PushAction([&] {
    shown = Shot(Driver);
    front = Desktop->Current == ClipboardWindow;
  });
  Driver.PushKey(kbF9);  // F9 works on the clipboard's editor too: nothing is selected there
  Driver.PushAction([&] { f9Box = Shot(Driver); });
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbAltF3);
  Driver.PushAction([&] {
    closed = Shot(Driver);
    // A missing window counts as visible here, so the check after the run fails both when closing
    // left it on the screen and when closing destroyed it.
    visibleAfterClose = !ClipboardWindow || (ClipboardWindow->State & sfVisible);
  });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(Shows(shown, "Clipboard"));
  EXPECT_TRUE(front);
  EXPECT_TRUE(Shows(f9Box, "You must SELECT text first."));
  EXPECT_FALSE(Shows(closed, "Clipboard"));
  EXPECT_FALSE(visibleAfterClose) << "hidden, not destroyed";
}

TEST_F(AppTest, F9WithoutAWindowDoesNothing) {
  Driver.PushKey(kbEnter);
  TScreenShot before, after;
  Driver.PushAction([&] { before = Shot(Driver); });
  Driver.PushKey(kbF9);
  Driver.PushAction([&] { after = Shot(Driver); });
  Driver.PushKey(kbAltX);
  RunApp();
  ExpectSameScreen(after, before);
}

// Tiled windows share the width of the desktop, so two of them side by side add up to 80, for
// example 40 and 40. Two windows that each kept the full width would give 160.
TEST_F(AppTest, TileArrangesListingWindows) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmNew);
  Driver.PushCommand(cmNew);
  Driver.PushCommand(cmTile);
  int widths = 0;
  Driver.PushAction([&] {
    for (TView* v : Desktop->Children)
      if (dynamic_cast<TListingWindow*>(v) && (v->State & sfVisible)) widths += v->Size.X;
  });
  // Nothing was typed into either window, so the script has no answer to a save question after
  // this.
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_EQ(widths, 80);
}

// ---- documentation window

struct DocTest : AppTest {
  // Writes the manual anew for each test, with a short text whose offsets can be counted and which
  // one test deletes.
  void SetUp() override {
    AppTest::SetUp();
    WriteFile("KORMAIL.HLP", "line one\r\nline two\r\nline three\r\n");
  }
  // Null when another window is in front, which the tests use to tell that the documentation
  // window is closed.
  TDocWindow* Doc() { return Desktop ? dynamic_cast<TDocWindow*>(Desktop->Current) : nullptr; }
};

// Tries every way of changing the text in turn: typing, deleting, cutting, pasting by key, command
// and terminal, undo and line deletion. The text must stay the same and Modified false, while the
// cursor keys still work.
TEST_F(DocTest, KeysThatWouldEditChangeNothingAndMovementWorks) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmBrowseDocs);
  struct { uint16_t key; uint16_t shift; } keys[] = {
      {'x', 0}, {kbEnter, 0}, {kbTab, 0}, {kbBack, 0}, {kbDel, 0}, {kbIns, 0},
      {kbCtrlY, 0}, {kbCtrlT, 0}, {kbShiftIns, 0}, {kbCtrlDel, 0}, {kbShiftDel, 0}};
  for (auto k : keys) Driver.PushKey(k.key, k.shift);
  Driver.PushCommand(cmPaste);
  // Named and kept in the test's scope, because the paste event stores its address and is handled
  // only during RunApp.
  const std::string pasted = "pasted\ntext";
  Driver.PushEvent(TEvent::Command(cmPasteText, const_cast<std::string*>(&pasted)));
  Driver.PushCommand(cmUndo);
  Driver.PushCommand(cmDelLine);
  std::string text;
  // Starts as true, so a run in which the documentation window never opened fails the check.
  bool modified = true;
  TScreenShot shown, closed;
  uint16_t cursor = 0;
  Driver.PushKey(kbDown);
  Driver.PushKey(kbEnd);
  Driver.PushAction([&] {
    if (auto* d = Doc()) {
      text = d->Editor->Text();
      modified = d->Editor->Modified;
      cursor = d->Editor->CurPtr;
    }
    shown = Shot(Driver);
  });
  Driver.PushKey(kbEsc);
  bool docAfterEsc = true;
  Driver.PushAction([&] {
    docAfterEsc = Doc() != nullptr;
    closed = Shot(Driver);
  });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_EQ(text, "line one\r\nline two\r\nline three\r\n");
  EXPECT_FALSE(modified);
  // "line one" and its line break take 10 bytes, and the 8 of "line two" bring the offset to 18.
  EXPECT_EQ(cursor, 18);  // end of "line two"
  EXPECT_TRUE(Shows(shown, (Dir / "KORMAIL.HLP").string())) << "titled with the full name";
  EXPECT_FALSE(docAfterEsc);
  EXPECT_FALSE(Shows(closed, "line one"));
}

TEST_F(DocTest, OpensFromTheStartDirectoryWhateverTheCurrentOne) {
  std::filesystem::create_directory("sub");
  Driver.PushKey(kbEnter);
  // Changes the directory while the program is running, after it had the chance to note where it
  // was started. sub holds no manual, so looking in the current directory would find nothing.
  Driver.PushAction([&] { std::filesystem::current_path(Dir / "sub"); });
  Driver.PushCommand(cmBrowseDocs);
  bool open = false;
  TScreenShot shown;
  Driver.PushAction([&] {
    open = Doc() != nullptr;
    shown = Shot(Driver);
  });
  Driver.PushKey(kbEsc);
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(open);
  EXPECT_TRUE(Shows(shown, "line two"));
}

TEST_F(DocTest, MissingFileOpensNoWindow) {
  // Removes the manual that SetUp has just written.
  std::filesystem::remove("KORMAIL.HLP");
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmBrowseDocs);
  TScreenShot error;
  bool none = false;
  Driver.PushAction([&] { error = Shot(Driver); });
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { none = Doc() == nullptr; });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(Shows(error, "Error reading file"));
  EXPECT_TRUE(Shows(error, "KORMAIL.HLP"));
  EXPECT_TRUE(none);
}

// The window refuses editing keys, but its text can still be changed by a replacement, and then
// closing has to ask like any other editor window.
TEST_F(DocTest, ReplaceMarksItModifiedAndClosingAsks) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmBrowseDocs);
  Driver.PushAction([&] {
    if (auto* d = Doc()) {
      // Selects the first four bytes, "line", so that the insertion takes their place. Calling the
      // editor directly goes around the keys that the window ignores.
      d->Editor->SetSelect(0, 4, true);
      d->Editor->InsertText("LINE", false);  // what a replacement does to the text
    }
  });
  Driver.PushKey(kbEsc);
  TScreenShot asked;
  Driver.PushAction([&] { asked = Shot(Driver); });
  Driver.PushKey(kbEsc);  // Cancel: the window stays
  bool stays = false;
  Driver.PushAction([&] { stays = Doc() != nullptr; });
  // Closes the window and declines to save, so that Alt-X finds nothing left to ask about.
  Driver.PushKey(kbAltF3);
  Driver.PushKey('n');
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(Shows(asked, "has been modified. Save?"));
  EXPECT_TRUE(stays);
}

}  // namespace

namespace {

// Without a clipboard window the clipboard commands are disabled and Show Clipboard says so.
TEST_F(AppTest, WithoutAClipboardNothingIsCutAndShowClipboardExplains) {
  // The two globals are kept here to be put back before the program ends.
  TListingWindow* savedWindow = nullptr;
  TEditor* savedClipboard = nullptr;
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] {
    savedWindow = ClipboardWindow;
    savedClipboard = Clipboard;
    // Cleared while the program runs, to stand for one that has no clipboard. Both must go, the
    // window and the editor in it.
    ClipboardWindow = nullptr;
    Clipboard = nullptr;
  });
  Driver.PushCommand(cmNew);
  Driver.PushText("keep me");
  // Selects the typed text. Without a selection cut and copy could be disabled for that reason
  // alone, and the test would prove nothing about the clipboard.
  Driver.PushKey(kbHome, kbShift);
  bool cutOff = false, copyOff = false;
  TScreenShot explained;
  std::string text;
  Driver.PushAction([&] {
    cutOff = !TView::CommandEnabled(cmCut);
    copyOff = !TView::CommandEnabled(cmCopy);
  });
  // The key for cut is pressed although the command is disabled. The selected text must survive,
  // since there is nowhere to keep it.
  Driver.PushKey(kbShiftDel);
  Driver.PushAction([&] { if (auto* w = FrontListingWindow()) text = w->Editor->Text(); });
  Driver.PushCommand(cmShowClip);
  Driver.PushAction([&] { explained = Shot(Driver); });
  Driver.PushKey(kbEnter);
  // Puts both back before the windows are closed, so that the program shuts down with the same
  // clipboard it started with.
  Driver.PushAction([&] {
    ClipboardWindow = savedWindow;
    Clipboard = savedClipboard;
  });
  Driver.PushKey(kbAltF3);
  Driver.PushKey('n');
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(cutOff);
  EXPECT_TRUE(copyOff);
  EXPECT_EQ(text, "keep me");
  EXPECT_TRUE(Shows(explained, "The clipboard is not available."));
}

}  // namespace
