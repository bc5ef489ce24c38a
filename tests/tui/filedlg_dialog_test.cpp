/*
 * Runs TFileDialog over real files in the scratch directory and checks both what it shows and the
 * name it hands back. Each test makes its files, queues keys and look actions on the driver, and
 * then executes the dialog, which works through that queue in order. The TFileNameRec carries data
 * both ways: a wild card goes in and, when a file is chosen, its full path comes out. Since the
 * scratch directory is current when a test starts, the dialog opens there, and names typed without
 * a path resolve against the directory it shows.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "tui/controls/input_line.h"
#include "tui/dialogs/dir_search.h"
#include "tui/dialogs/file_dialog.h"
#include "tui/dialogs/file_info_pane.h"
#include "tui/dialogs/file_list.h"
#include "tui/dialogs/history_list.h"
#include "tui/driver/memory_driver.h"
#include "tui/program.h"
#include "filedlg_fixture.h"
#include "support/files.h"
#include "support/screen_colours.h"
#include "support/locale.h"

namespace {

// The letters of the colour pictures below.
const TColourKey Colours{wpGrayWindow,
                         {{'F', crFrameActive}, {'i', crFrameIcon}, {'l', crLabelNormal}, {'L', crLabelSelected},
                          {'k', crLabelShortcut}, {'p', crInputNormal}, {'P', crInputSelected}, {'H', crHistorySides},
                          {'r', crHistoryArrow}, {'v', crListNormal}, {'o', crListSelected}, {'y', crListDivider},
                          {'s', crScrollBarPage}, {'S', crScrollBarControls}, {'z', crInfoPane},
                          {'b', crButtonNormal}, {'D', crButtonDefault}, {'h', crButtonShortcut},
                          {'w', crButtonShadow}}};

// Helpers that fill the scratch directory; names are relative to it and may contain a subdirectory
// made earlier.
struct FileDlgDialog : FileDlgFixture {
  // The content is four bytes long, which is the size the information pane is expected to show.
  void File(const std::string& name) { WriteFile(Dir + name, "text"); }
  void SubDir(const std::string& name) { ASSERT_EQ(mkdir((Dir + name).c_str(), 0755), 0); }
  // Gives the file a modification time, in local time, to the minute.
  void SetLocalTime(const std::string& name, int year, int month, int day, int hour, int minute) {
    // Starts from zero so that the seconds and the unused fields are defined. A tm counts years
    // from 1900 and months from 0, so March 2024 becomes 124 and 2.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // Leaves it to mktime to work out whether daylight saving applies on that date; a fixed 0 or 1
    // could shift the shown hour.
    t.tm_isdst = -1;
    // The access time comes first, then the modification time; both get the same value.
    const struct utimbuf times{std::mktime(&t), std::mktime(&t)};
    ASSERT_EQ(utime((Dir + name).c_str(), &times), 0);
  }

  // Runs an open dialog as the listing window's Open does.
  uint16_t RunOpen(TFileNameRec& rec) {
    // Reset at each run, since the record may still hold the full path chosen by an earlier run in
    // the same test.
    rec = "*.Kor";
    // The 100 is the history list, separate from the 101 used for saving.
    return App.ExecuteDialog(new TFileDialog("*.Kor", "Open file", "~N~ame", fdOpenButton, 100), &rec);
  }
};

// The wild card is "*.Kor", so both "garden.kor" and "ORCHARD.KOR" match only if case is ignored.
// The order ignores case too: by byte value the capital O would come before the small g.
TEST_F(FileDlgDialog, ListsKorFilesWithoutRegardToCaseAndDirectories) {
  File("garden.kor");
  File("ORCHARD.KOR");
  File("notes.txt");
  SubDir("sub");
  SetLocalTime("garden.kor", 2024, 3, 5, 9, 7);  // the information pane shows it
  TScreenShot shot;
  Driver.PushAction([&] { shot = Screen(); });
  Driver.PushKey(kbEsc);
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmCancel);
  // The files first, then the way up and the directories; notes.txt is not listed. The
  // information pane names the directory and wild card. The name line has the focus; the
  // list's current entry shows as selected while the list has not.
  ExpectScreen(shot, TRect(14, 2, 66, 22), R"(
╔═[■]═══════════════ Open file ════════════════════╗
║                                                  ║
║ Name                                             ║
║   *.Kor                         ▐↓▌     Open   ▄ ║
║                                       ▀▀▀▀▀▀▀▀▀▀ ║
║ Files                                            ║
║   garden.kor    │                      Cancel  ▄ ║
║   ORCHARD.KOR   │                     ▀▀▀▀▀▀▀▀▀▀ ║
║   ../           │                                ║
║   sub/          │                                ║
║                 │                                ║
║                 │                                ║
║                 │                                ║
║                 │                                ║
║                 │                                ║
║  ◄■▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►                 ║
║                                                  ║
║ /tmp/kormail-filedlg-XXXXXX/*.Kor                ║
║ garden.kor                4  Mar 05, 2024  09:07 ║
╚══════════════════════════════════════════════════╝)", Colours, R"(
FFFiFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
F                                                  F
F kLLL                                             F
F  pPPPPPpppppppppppppppppppppppppHrH wDDDhDDDDDDw F
F                                     wwwwwwwwwwww F
F kllll                                            F
F  oooooooooooooooyvvvvvvvvvvvvvvv    wbbbbbbbbbbw F
F  vvvvvvvvvvvvvvvyvvvvvvvvvvvvvvv    wwwwwwwwwwww F
F  vvvvvvvvvvvvvvvyvvvvvvvvvvvvvvv                 F
F  vvvvvvvvvvvvvvvyvvvvvvvvvvvvvvv                 F
F  vvvvvvvvvvvvvvvyvvvvvvvvvvvvvvv                 F
F  vvvvvvvvvvvvvvvyvvvvvvvvvvvvvvv                 F
F  vvvvvvvvvvvvvvvyvvvvvvvvvvvvvvv                 F
F  vvvvvvvvvvvvvvvyvvvvvvvvvvvvvvv                 F
F  vvvvvvvvvvvvvvvyvvvvvvvvvvvvvvv                 F
F  SSssssssssssssssssssssssssssssS                 F
F                                                  F
FzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzF
FzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF)");
  EXPECT_EQ(rec, "*.Kor");  // a cancelled dialog leaves the record alone
}

// Follows the bottom line of the information pane from a file to a directory, then shows that the
// directory is read again when a wild card is entered and not when the focus merely moves.
TEST_F(FileDlgDialog, InfoLineShowsTheFocusedEntryAndATypedWildCardReadsAgain) {
  File("garden.kor");  // 4 bytes
  SubDir("sub");
  std::string info, infoDir;
  TScreenShot beforeRetype, afterRetype;
  Driver.PushKey(kbTab);  // to the list: garden.kor is focused
  // The dialog is 20 rows high, centred in a desktop of 23, so it starts (23 - 20) / 2 = 1 row
  // down. The file line is 18 rows below its top. With the desktop starting at screen row 1, that
  // is row 20.
  Driver.PushAction([&] { info = Driver.Line(Desktop->Origin.Y + (23 - 20) / 2 + 18); });
  Driver.PushKey(kbRight);  // the next column: "../"
  Driver.PushKey(kbDown);   // sub/
  Driver.PushAction([&] {
    infoDir = Driver.Line(Desktop->Origin.Y + (23 - 20) / 2 + 18);
    File("orchard.kor");  // appears only when the directory is read again
  });
  // Back to the name line, where the wild card can be typed.
  Driver.PushKey(kbShiftTab);
  Driver.PushAction([&] { beforeRetype = Shot(Driver); });
  // The same wild card as before, so the new file can appear only through a fresh read, not
  // through a changed filter.
  Driver.PushText("*.Kor\r");
  Driver.PushAction([&] { afterRetype = Shot(Driver); });
  Driver.PushKey(kbEsc);
  TFileNameRec rec;
  RunOpen(rec);
  EXPECT_NE(info.find("garden.kor"), std::string::npos) << info;
  // The space in front keeps the 4 at the end of a year such as 2024 from matching.
  EXPECT_NE(info.find(" 4  "), std::string::npos) << info;
  // The file was made just now, so its date must begin with the current month's three letters.
  EXPECT_NE(info.find(FormatFileTime(std::time(nullptr)).substr(0, 3)), std::string::npos) << info;
  EXPECT_NE(infoDir.find("Directory"), std::string::npos) << infoDir;
  EXPECT_FALSE(Shows(beforeRetype, "orchard.kor"));
  EXPECT_TRUE(Shows(afterRetype, "orchard.kor"));
}

// Enter on a name with wild cards filters the list again, while Enter on a plain name closes the
// dialog. The same key is used for both here.
TEST_F(FileDlgDialog, TypedWildCardRefiltersAndKeepsTheDialogOpen) {
  File("garden.kor");
  File("notes.txt");
  TScreenShot refiltered;
  Driver.PushText("*.txt\r");
  Driver.PushAction([&] { refiltered = Shot(Driver); });
  Driver.PushText("notes.txt\r");
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(Shows(refiltered, "notes.txt"));
  EXPECT_FALSE(Shows(refiltered, "garden.kor"));
  EXPECT_TRUE(Shows(refiltered, Dir + "*.txt"));
  // The name was typed without a path; the dialog puts the shown directory in front.
  EXPECT_EQ(rec, Dir + "notes.txt");
}

// A typed name that turns out to be a directory is entered instead of returned, and the wild card
// in force is kept for it.
TEST_F(FileDlgDialog, TypedDirectoryIsEnteredAndItsFileChosenWithFullPath) {
  SubDir("sub");
  File("sub/inner.kor");
  File("top.kor");
  TScreenShot entered;
  Driver.PushText("sub\r");
  Driver.PushAction([&] { entered = Shot(Driver); });
  Driver.PushText("inner.kor\r");
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(Shows(entered, "inner.kor"));
  EXPECT_FALSE(Shows(entered, "top.kor"));
  EXPECT_TRUE(Shows(entered, Dir + "sub/*.Kor"));
  // The process is still in Dir, so "inner.kor" had to be resolved against the directory shown,
  // not the current one.
  EXPECT_EQ(rec, Dir + "sub/inner.kor");
}

TEST_F(FileDlgDialog, ListWalksIntoDirectoryAndUpAndEnterChoosesFile) {
  SubDir("sub");
  File("sub/inner.kor");
  File("a.kor");
  // List: a.kor, ../, sub/. Tab into the list, Down twice to sub/, Enter enters it.
  TScreenShot onSub, inSub;
  Driver.PushKey(kbTab);
  Driver.PushKey(kbDown);
  Driver.PushKey(kbDown);
  // Taken before Enter, while sub/ is only focused, to see what the name line shows for a
  // directory.
  Driver.PushAction([&] { onSub = Shot(Driver); });
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { inSub = Shot(Driver); });
  // Entering a directory leaves the focus in the list, on its first entry, so no Tab is needed
  // here.
  Driver.PushKey(kbEnter);  // the first entry, inner.kor
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(Shows(onSub, "sub/*.Kor")) << "the name line follows the list";
  EXPECT_TRUE(Shows(inSub, "inner.kor"));
  EXPECT_FALSE(Shows(inSub, "a.kor"));
  EXPECT_EQ(rec, Dir + "sub/inner.kor");

  // ".." from the subdirectory goes back up.
  ASSERT_EQ(chdir((Dir + "sub").c_str()), 0);
  TScreenShot up;
  Driver.PushKey(kbTab);
  Driver.PushKey(kbDown);  // inner.kor, then ../
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { up = Shot(Driver); });
  Driver.PushKey(kbEsc);
  EXPECT_EQ(RunOpen(rec), cmCancel);
  EXPECT_TRUE(Shows(up, "a.kor"));
  EXPECT_TRUE(Shows(up, "sub/"));
}

TEST_F(FileDlgDialog, DoubleClickChoosesFile) {
  File("a.kor");
  File("b.kor");
  // The position can be found only once the dialog has been drawn, so the mouse events are queued
  // from inside an action.
  Driver.PushAction([&] {
    TPoint at;
    ASSERT_TRUE(Driver.Find("b.kor", &at));
    TEvent down = TEvent::MouseAt(evMouseDown, at);
    // One press marked as a double click is enough; no earlier single click has to be sent.
    down.Mouse.EventFlags = meDoubleClick;
    Driver.PushEvent(down);
    // The release is needed as well, because a press is tracked until the button goes up.
    Driver.PushEvent(TEvent::MouseAt(evMouseUp, at, 0));
  });
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_EQ(rec, Dir + "b.kor");
}

// The two cases differ on purpose. A file that does not exist is accepted, as a new name may be
// wanted, but a directory that does not exist is refused.
TEST_F(FileDlgDialog, MissingNameClosesAndInvalidDirectoryKeepsItOpen) {
  TScreenShot error;
  Driver.PushText("nowhere/*.Kor\r");
  Driver.PushAction([&] { error = Shot(Driver); });
  Driver.PushKey(kbEnter);  // OK on the error box
  Driver.PushText("new.kor\r");
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(Shows(error, "Invalid drive or directory."));
  // The refused directory leaves no trace: the next name is still resolved in Dir.
  EXPECT_EQ(rec, Dir + "new.kor");
}

TEST_F(FileDlgDialog, PathTooLongForTheRecordIsRefusedNotCut) {
  // The record holds 255 characters; a longer full path would name another file.
  std::string longName(250, 'n');
  TScreenShot refused;
  // With ".kor" the name has 254 characters and would fit the record by itself; the directory in
  // front takes it over 255.
  Driver.PushText(longName + ".kor\r");
  Driver.PushAction([&] { refused = Shot(Driver); });
  Driver.PushKey(kbEnter);
  Driver.PushText("short.kor\r");
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(Shows(refused, "File name too long."));
  EXPECT_EQ(rec, Dir + "short.kor");
}

// Three runs share one history: the first fills it, the second picks from it by keyboard, and the
// third opens it with the mouse and backs out.
TEST_F(FileDlgDialog, HistoryOffersWhatWasTypedBefore) {
  File("garden.kor");
  File("other.kor");
  Driver.PushText("garden.kor\r");
  TFileNameRec rec;
  // Stops here on failure, since the later runs need the entry this one stores.
  ASSERT_EQ(RunOpen(rec), cmFileOpen);

  // The next Open starts from "*.Kor" again; Down opens history 100.
  bool startsFresh = false;
  TScreenShot offered;
  // Looks before any key, to see that the line holds the wild card and not the name used last
  // time.
  Driver.PushAction([&] {
    auto* d = dynamic_cast<TFileDialog*>(Desktop->Current);
    startsFresh = d && d->FileName->Data == "*.Kor";
  });
  Driver.PushKey(kbDown);
  Driver.PushAction([&] { offered = Shot(Driver); });
  Driver.PushKey(kbEnter);  // picks the most recent entry
  Driver.PushKey(kbEnter);  // and opens it
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(startsFresh);
  EXPECT_TRUE(Shows(offered, "garden.kor"));
  EXPECT_EQ(rec, Dir + "garden.kor");
  // Index 0 is the most recent entry.
  EXPECT_EQ(HistoryStr(100, 0), "garden.kor");
  // Nothing has gone into the list for saving; the fixture empties the histories first, so the
  // count depends on this test alone.
  EXPECT_EQ(HistoryCount(101), 0);

  // A click on the arrow opens the list too; Esc closes it and keeps the text.
  TScreenShot clickOffered;
  std::string kept;
  // Everything is queued from inside the action because the click needs the arrow's place on the
  // drawn screen. The order is press, release, an empty event, a look at the list, Esc, a look at
  // the name, Esc.
  Driver.PushAction([&] {
    TPoint at;
    ASSERT_TRUE(Driver.Find("▐↓▌", &at));
    // The match starts at the left half block, so the arrow is one cell further on.
    at.X += 1;
    Driver.PushEvent(TEvent::MouseAt(evMouseDown, at));
    Driver.PushEvent(TEvent::MouseAt(evMouseUp, at, 0));
    // An empty event gives the screen a turn to be repainted before the shot.
    Driver.PushEvent(TEvent());
    Driver.PushAction([&] { clickOffered = Shot(Driver); });
    // Closes just the history list; the dialog needs the second Esc below.
    Driver.PushKey(kbEsc);
    // Read between the two Escs, when the list is closed but the dialog is still there to ask.
    Driver.PushAction([&] {
      auto* d = dynamic_cast<TFileDialog*>(Desktop->Current);
      if (d) kept = d->FileName->Data;
    });
    Driver.PushKey(kbEsc);
  });
  EXPECT_EQ(RunOpen(rec), cmCancel);
  EXPECT_TRUE(Shows(clickOffered, "garden.kor"));
  EXPECT_EQ(kept, "*.Kor");
}

// The same dialog with the other button and its own history. The typed file does not exist, which
// must not keep it from being returned.
TEST_F(FileDlgDialog, SaveAsShowsOkButtonAndAllFiles) {
  File("Makefile");
  File("a.kor");
  TScreenShot shown;
  Driver.PushAction([&] { shown = Shot(Driver); });
  Driver.PushText("b.txt\r");
  TFileNameRec rec("*.*");
  EXPECT_EQ(App.ExecuteDialog(new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, 101), &rec), cmOK);
  EXPECT_TRUE(Shows(shown, "Save file as"));
  EXPECT_TRUE(Shows(shown, "OK"));
  // "*.*" takes in names without a dot as well, unlike the same pattern in a shell.
  EXPECT_TRUE(Shows(shown, "Makefile"));
  EXPECT_FALSE(Shows(shown, "Open"));
  EXPECT_EQ(rec, Dir + "b.txt");
  EXPECT_EQ(HistoryStr(101, 0), "b.txt");
}

// Calls ChangeTo directly, because a missing directory typed in the name line brings up an error
// box instead. The call returns false, yet the dialog goes on to show the directory it was asked
// for, with the reason in place of a listing.
TEST_F(FileDlgDialog, UnreadableDirectoryShowsErrorLine) {
  TScreenShot error;
  Driver.PushAction([&] {
    auto* d = dynamic_cast<TFileDialog*>(Desktop->Current);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->ChangeTo(Dir + "gone", "*.Kor"));
  });
  Driver.PushEvent(TEvent());  // a repaint before the next look
  Driver.PushAction([&] { error = Shot(Driver); });
  Driver.PushKey(kbEsc);
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmCancel);
  EXPECT_TRUE(Shows(error, "Cannot read directory: No such file"));
  EXPECT_TRUE(Shows(error, "gone/*.Kor"));
}

// With no UTF-8 locale set, the two bytes of é take two cells, C3 as ├ and A9 as ⌐.
TEST_F(FileDlgDialog, NonAsciiNamesShowTheirBytes) {
  File("caf\xC3\xA9.kor");  // UTF-8 bytes are shown as the CP437 cells they are
  TScreenShot shot;
  Driver.PushAction([&] { shot = Shot(Driver); });
  Driver.PushKey(kbEsc);
  TFileNameRec rec;
  RunOpen(rec);
  EXPECT_TRUE(Shows(shot, Cp437ToUtf8("caf\xC3\xA9.kor"))) << "one cell per byte";
}

TEST_F(FileDlgDialog, Utf8NamesAreShownAndTypedInCp437AndKeepTheirBytes) {
  TLocale utf8("C.UTF-8");
  // The literal is split because a hex escape runs on as long as hex digits follow, and the b of
  // "bersicht" is one.
  File("Caf\xC3\xA9-\xC3\x9C" "bersicht.Kor");
  TScreenShot shot;
  Driver.PushAction([&] { shot = Shot(Driver); });
  Driver.PushText("Caf\x82-\x9A" "bersicht.Kor\r");  // as typed: CP437
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(Shows(shot, "Café-Übersicht.Kor"));
  // Compared with the bytes on disk: the CP437 text typed above has been turned back into UTF-8.
  EXPECT_EQ(rec.Str(), Dir + "Caf\xC3\xA9-\xC3\x9C" "bersicht.Kor");

  // A name with characters CP437 lacks shows stand-ins and still opens from the list.
  std::filesystem::remove(Dir + "Caf\xC3\xA9-\xC3\x9C" "bersicht.Kor");
  // Two characters of three bytes each. The list shows one question mark for a character, not one
  // for a byte.
  File("\xE6\x97\xA5\xE6\x9C\xAC.Kor");
  Driver.PushAction([&] { shot = Shot(Driver); });
  Driver.PushKey(kbTab);
  Driver.PushKey(kbEnter);
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(Shows(shot, "??.Kor"));
  EXPECT_EQ(rec.Str(), Dir + "\xE6\x97\xA5\xE6\x9C\xAC.Kor");
}

TEST_F(FileDlgDialog, ThousandsOfFilesAreAllReachable) {
  // Counting from 10000 gives all the names five digits, so sorting by name is also sorting by
  // number and f12999 comes last.
  for (int i = 0; i < 3000; ++i) File("f" + std::to_string(10000 + i) + ".kor");
  Driver.PushKey(kbTab);
  Driver.PushKey(kbCtrlPgDn);  // the last entry: "..", the only directory
  Driver.PushKey(kbUp);        // the last file
  Driver.PushKey(kbEnter);
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_EQ(rec, Dir + "f12999.kor");
}

}  // namespace
