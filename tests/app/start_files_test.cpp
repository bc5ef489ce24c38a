/*
 * Starts the program with file names, as from a shell, and checks which windows open, with what
 * titles, text, size and cursor. Each test first queues keys and actions in Driver, then calls
 * RunWith, which returns when the program has ended. The queued actions run in between the keys
 * and copy what they see into local variables, which are mostly checked after the run. Input must
 * therefore be queued in the order it is to be consumed, ending with a key that quits.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/listing_app.h"
#include "app/listing_window.h"
#include "app_fixture.h"
#include "support/buffer_ceiling.h"
#include "support/files.h"
#include "support/locale.h"
#include "support/screen.h"
#include "core/gap_buffer.h"
#include "tui/editor/editor.h"
#include "tui/status_line.h"

namespace {

// Lists the visible listing windows from front to back by walking Children from its end. The test
// for sfVisible leaves out windows that exist but are hidden, as the clipboard window can be, so
// the size of the list is the number of windows the user sees.
std::vector<TListingWindow*> VisibleListingWindows() {
  std::vector<TListingWindow*> list;
  for (auto it = Desktop->Children.rbegin(); it != Desktop->Children.rend(); ++it)
    if (auto* w = dynamic_cast<TListingWindow*>(*it); w && (w->State & sfVisible)) list.push_back(w);
  return list;
}

struct StartFilesTest : AppTest {
  // Starts the program as "kormail NAMES...": the welcome dialog is closed first.
  void RunWith(const std::vector<std::string>& names, const std::vector<TTextPlace>& places = {}) {
    // The files are opened between Init and Run, so their windows are ordered by the names and
    // exist before the main loop handles input. Keys and actions have to be queued before this
    // call.
    ListingApp.Init();
    OpenStartFiles(names, places);
    ListingApp.Run();
    ListingApp.Done();
  }
};

TEST_F(StartFilesTest, EachNameOpensInItsOwnCascadedWindow) {
  WriteFile("a.Kor", "alpha\r\n");
  WriteFile("b.Kor", "beta\r\n");
  Driver.PushKey(kbEnter);
  std::vector<std::string> titles, texts;
  std::vector<TRect> bounds;
  TRect desk;
  // Copies values rather than window pointers, since the checks come after the program has shut
  // down.
  Driver.PushAction([&] {
    desk = Desktop->GetExtent();
    for (auto* w : VisibleListingWindows()) {
      titles.push_back(w->GetTitle(255));
      texts.push_back(w->Editor->Text());
      bounds.push_back(w->GetBounds());
    }
  });
  Driver.PushKey(kbAltX);
  RunWith({"a.Kor", "b.Kor"});
  // Stops here on a wrong count, because the checks below index both entries.
  ASSERT_EQ(titles.size(), 2u);
  // Front to back: the last name is in front.
  EXPECT_EQ(titles[0], (Dir / "b.Kor").string());
  EXPECT_EQ(texts[0], "beta\r\n");
  EXPECT_EQ(titles[1], (Dir / "a.Kor").string());
  EXPECT_EQ(texts[1], "alpha\r\n");
  // Cascaded: neither fills the desktop, and the front one is indented below the other.
  EXPECT_NE(bounds[0], desk);
  EXPECT_GT(bounds[0].A.X, bounds[1].A.X);
  EXPECT_GT(bounds[0].A.Y, bounds[1].A.Y);
}

// Inside the program text is in code page 437, outside it is UTF-8: e acute is the byte 82 in the
// editor and C3 A9 on disk, e diaeresis is 89 and C3 AB. The test follows both directions, reading
// an existing file and saving a new one.
TEST_F(StartFilesTest, UnderAUtf8LocaleNamesShowAsWrittenAndNewFilesAreUtf8) {
  TLocale utf8("C.UTF-8");
  WriteFile("Caf\xC3\xA9.Kor", "Zo\xC3\xAB\n");
  Driver.PushKey(kbEnter);
  TScreenShot shown;
  std::vector<std::string> titles, texts;
  Driver.PushAction([&] {
    shown = Shot(Driver);
    for (auto* w : VisibleListingWindows()) {
      titles.push_back(w->GetTitle(255));
      texts.push_back(w->Editor->Text());
    }
  });
  Driver.PushText("\x82");  // typed into the new file
  Driver.PushKey(kbF2);
  Driver.PushKey(kbAltX);
  RunWith({"Caf\xC3\xA9.Kor", "Neu\xC3\xA9.Kor"});
  EXPECT_EQ(titles, (std::vector<std::string>{(Dir / "Neu\x82.Kor").string() + " (UTF-8)",
                                               (Dir / "Caf\x82.Kor").string() + " (UTF-8)"}));
  // The screen is compared as UTF-8, unlike the title string above, which holds code page 437
  // bytes.
  EXPECT_TRUE(Shows(shown, "Neué.Kor (UTF-8)"));
  EXPECT_EQ(texts, (std::vector<std::string>{"", "Zo\x89\n"}));
  EXPECT_EQ(ReadFile(Dir / "Neu\xC3\xA9.Kor"), "\xC3\xA9");
}

// The name need not exist: the window is empty, carries the full path and shows no error box. F2
// then writes the file without asking for a name.
TEST_F(StartFilesTest, AMissingNameOpensEmptyUnderThatNameAndF2MakesIt) {
  Driver.PushKey(kbEnter);
  std::string title;
  bool fullDesktop = false;
  TScreenShot shown;
  Driver.PushAction([&] {
    shown = Shot(Driver);
    auto list = VisibleListingWindows();
    // With any other count the title stays empty and fullDesktop false, so the checks after the
    // run fail instead of an index going out of range.
    if (list.size() != 1) return;
    title = list[0]->GetTitle(255);
    fullDesktop = list[0]->GetBounds() == Desktop->GetExtent();
  });
  Driver.PushText("new text");
  Driver.PushKey(kbF2);
  Driver.PushKey(kbAltX);
  RunWith({"new.Kor"});
  EXPECT_EQ(title, (Dir / "new.Kor").string());
  EXPECT_TRUE(fullDesktop);
  EXPECT_FALSE(Shows(shown, "Error"));
  EXPECT_EQ(ReadFile(Dir / "new.Kor"), "new text");
}

TEST_F(StartFilesTest, UnreadableAndTooBigFilesGiveOpensErrorsAndNoWindow) {
  // The ceiling lowered, so that a small file stands for one too big to hold.
  TCeiling ceiling(65520);
  std::filesystem::create_directory("dir.Kor");
  // One byte more than the ceiling of 65520, the smallest size that must be refused.
  WriteFile("big.Kor", std::string(65521, 'x'));
  WriteFile("ok.Kor", "fine");
  Driver.PushKey(kbEnter);
  std::vector<std::string> boxes;
  // Notes which of the two messages is on the screen. It runs once for each expected box, so the
  // final list also proves their order and that they did not appear together.
  auto box = [&] {
    for (const char* text : {"regular", "Not enough memory"})
      if (Driver.Find(text)) boxes.push_back(text);
  };
  Driver.PushAction(box);
  // Closes the first box, so that the next name is tried.
  Driver.PushKey(kbEnter);
  Driver.PushAction(box);
  Driver.PushKey(kbEnter);
  std::vector<std::string> titles;
  TRect bounds, desk;
  Driver.PushAction([&] {
    for (auto* w : VisibleListingWindows()) {
      titles.push_back(w->GetTitle(255));
      bounds = w->GetBounds();
    }
    desk = Desktop->GetExtent();
  });
  Driver.PushKey(kbAltX);
  RunWith({"dir.Kor", "big.Kor", "ok.Kor"});
  EXPECT_EQ(boxes, (std::vector<std::string>{"regular", "Not enough memory"}));
  ASSERT_EQ(titles, std::vector<std::string>{(Dir / "ok.Kor").string()});
  EXPECT_EQ(bounds, desk);  // one window opened: nothing to cascade
}

TEST_F(StartFilesTest, APlaceBeforeANamePutsTheCursorThereClampedToTheText) {
  std::string text;
  // The last line ends in a line break too, so an empty line with index 60 follows the 60 numbered
  // ones. That is where {999, 99} ends up, in column 0.
  for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\r\n";
  WriteFile("long.Kor", text);
  WriteFile("short.Kor", "ab\tcd\r\nxy\r\n");
  // In short.Kor the tab after "ab" covers columns 3 to 8 as shown. Column 5 therefore lands on
  // the tab at 2, and column 9 on the c at 8. Column 50 of "xy" stops at its end, 2.
  struct TCase {
    const char* Name;
    TTextPlace Place;
    TPoint Cursor;  // column, line (0-based)
  } cases[] = {
      {"long.Kor", {40, 0}, {0, 39}},  {"long.Kor", {5, 3}, {2, 4}},
      {"long.Kor", {0, 4}, {3, 0}},    {"long.Kor", {999, 99}, {0, 60}},
      {"short.Kor", {1, 5}, {2, 0}},   // columns count as shown: inside the tab is on it
      {"short.Kor", {1, 9}, {8, 0}},   {"short.Kor", {2, 50}, {2, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " +" + std::to_string(c.Place.Line) + "," + std::to_string(c.Place.Column));
    Driver.PushKey(kbEnter);
    // No row expects -1, so a run in which the action found no single window can not pass.
    TPoint cursor{-1, -1};
    bool shown = false;
    Driver.PushAction([&] {
      auto list = VisibleListingWindows();
      if (list.size() != 1) return;
      TEditor* e = list[0]->Editor;
      cursor = e->CurPos;
      shown = cursor.Y >= e->Delta.Y && cursor.Y < e->Delta.Y + e->Size.Y;
    });
    Driver.PushKey(kbAltX);
    RunWith({c.Name}, {c.Place});
    EXPECT_EQ(cursor, c.Cursor);
    EXPECT_TRUE(shown);
  }
}

// All four windows open, but the notice names each missing directory once: nodir is listed a
// single time for its two files, and here, which exists, is left out.
TEST_F(StartFilesTest, ANewFileInAMissingDirectoryOpensAndTheStatusLineSaysSo) {
  std::filesystem::create_directory("here");
  Driver.PushKey(kbEnter);
  std::string notice;
  std::vector<std::string> titles;
  bool boxShown = false;
  Driver.PushAction([&] {
    // Brings the screen up to date before it is searched for boxes.
    ListingApp.Repaint();
    notice = StatusLine->Notice();
    boxShown = Driver.Find("Error") || Driver.Find("Information");
    for (auto* w : VisibleListingWindows()) titles.push_back(w->GetTitle(255));
  });
  Driver.PushKey(kbAltX);
  RunWith({"nodir/a.Kor", "here/b.Kor", "nodir/c.Kor", "other/d/e.Kor"});
  EXPECT_EQ(notice, "Directories do not exist: " + (Dir / "nodir").string() + ", " + (Dir / "other/d").string());
  EXPECT_FALSE(boxShown);
  EXPECT_EQ(titles.size(), 4u);
}

TEST_F(StartFilesTest, ANewFileInAnExistingDirectoryGivesNoNotice) {
  std::filesystem::create_directory("here");
  Driver.PushKey(kbEnter);
  // Starts with a text that is not empty, so the check fails if the action never ran.
  std::string notice = "unset";
  Driver.PushAction([&] { notice = StatusLine->Notice(); });
  Driver.PushKey(kbAltX);
  RunWith({"here/b.Kor", "c.Kor"});
  EXPECT_EQ(notice, "");
}

// Alt-X in the dialog must end the program even though a file was named. The second Alt-X is there
// to end the run if the first one did not, so that a failure shows as reachedLoop and not as a
// test that hangs.
TEST_F(StartFilesTest, AltXInTheWelcomeDialogQuitsAfterStartUp) {
  WriteFile("a.Kor", "alpha\r\n");
  Driver.PushAction([&] { EXPECT_TRUE(Driver.Find("Welcome to Korla Mail")); });
  Driver.PushKey(kbAltX);
  bool reachedLoop = false;
  Driver.PushAction([&] { reachedLoop = true; });  // never run: the program has ended
  Driver.PushKey(kbAltX);
  RunWith({"a.Kor"});
  EXPECT_FALSE(reachedLoop);
}

}  // namespace
