#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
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

namespace {

struct FileDlgDialog : FileDlgFixture {
  void File(const std::string& name) { std::ofstream(Dir + name) << "text"; }
  void SubDir(const std::string& name) { ASSERT_EQ(mkdir((Dir + name).c_str(), 0755), 0); }

  // Runs an open dialog as the listing window's Open does.
  uint16_t RunOpen(TFileNameRec& rec) {
    rec = "*.Kor";
    return App.ExecuteDialog(new TFileDialog("*.Kor", "Open file", "~N~ame", fdOpenButton, 100), &rec);
  }
  bool Shows(std::string_view text) const { return Driver.Find(text); }
};

TEST_F(FileDlgDialog, ListsKorFilesWithoutRegardToCaseAndDirectories) {
  File("garden.kor");
  File("ORCHARD.KOR");
  File("notes.txt");
  SubDir("sub");
  bool title = false, files = false, dirs = false, others = true, path = false;
  Driver.PushAction([&] {
    title = Shows("Open file") && Shows("Name") && Shows("Open") && Shows("Cancel");
    files = Shows("garden.kor") && Shows("ORCHARD.KOR");
    dirs = Shows("sub/") && Shows("../");
    others = Shows("notes.txt");
    path = Shows(Dir + "*.Kor");
  });
  Driver.PushKey(kbEsc);
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmCancel);
  EXPECT_TRUE(title);
  EXPECT_TRUE(files);
  EXPECT_TRUE(dirs);
  EXPECT_FALSE(others);
  EXPECT_TRUE(path);
  EXPECT_EQ(rec, "*.Kor");  // a cancelled dialog leaves the record alone
}

TEST_F(FileDlgDialog, InfoLineShowsTheFocusedEntryAndATypedWildCardReadsAgain) {
  File("garden.kor");  // 4 bytes
  SubDir("sub");
  std::string info, infoDir;
  bool newShown = false, newBeforeRetype = true;
  Driver.PushKey(kbTab);  // to the list: garden.kor is focused
  Driver.PushAction([&] { info = Driver.Line(Desktop->Origin.Y + (23 - 20) / 2 + 18); });
  Driver.PushKey(kbRight);  // the next column: "../"
  Driver.PushKey(kbDown);   // sub/
  Driver.PushAction([&] {
    infoDir = Driver.Line(Desktop->Origin.Y + (23 - 20) / 2 + 18);
    File("orchard.kor");  // appears only when the directory is read again
  });
  Driver.PushKey(kbShiftTab);
  Driver.PushAction([&] { newBeforeRetype = Shows("orchard.kor"); });
  Driver.PushText("*.Kor\r");
  Driver.PushAction([&] { newShown = Shows("orchard.kor"); });
  Driver.PushKey(kbEsc);
  TFileNameRec rec;
  RunOpen(rec);
  EXPECT_NE(info.find("garden.kor"), std::string::npos) << info;
  EXPECT_NE(info.find(" 4  "), std::string::npos) << info;
  EXPECT_NE(info.find(FormatFileTime(std::time(nullptr)).substr(0, 3)), std::string::npos) << info;
  EXPECT_NE(infoDir.find("Directory"), std::string::npos) << infoDir;
  EXPECT_FALSE(newBeforeRetype);
  EXPECT_TRUE(newShown);
}

TEST_F(FileDlgDialog, TypedWildCardRefiltersAndKeepsTheDialogOpen) {
  File("garden.kor");
  File("notes.txt");
  bool refiltered = false;
  Driver.PushText("*.txt\r");
  Driver.PushAction([&] { refiltered = Shows("notes.txt") && !Shows("garden.kor") && Shows(Dir + "*.txt"); });
  Driver.PushText("notes.txt\r");
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(refiltered);
  EXPECT_EQ(rec, Dir + "notes.txt");
}

TEST_F(FileDlgDialog, TypedDirectoryIsEnteredAndItsFileChosenWithFullPath) {
  SubDir("sub");
  File("sub/inner.kor");
  File("top.kor");
  bool entered = false;
  Driver.PushText("sub\r");
  Driver.PushAction([&] { entered = Shows("inner.kor") && !Shows("top.kor") && Shows(Dir + "sub/*.Kor"); });
  Driver.PushText("inner.kor\r");
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(entered);
  EXPECT_EQ(rec, Dir + "sub/inner.kor");
}

TEST_F(FileDlgDialog, ListWalksIntoDirectoryAndUpAndEnterChoosesFile) {
  SubDir("sub");
  File("sub/inner.kor");
  File("a.kor");
  // List: a.kor, ../, sub/. Tab into the list, Down twice to sub/, Enter enters it.
  bool inSub = false, nameFollows = false;
  Driver.PushKey(kbTab);
  Driver.PushKey(kbDown);
  Driver.PushKey(kbDown);
  Driver.PushAction([&] { nameFollows = Shows("sub/*.Kor"); });
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { inSub = Shows("inner.kor") && !Shows("a.kor"); });
  Driver.PushKey(kbEnter);  // the first entry, inner.kor
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(nameFollows);
  EXPECT_TRUE(inSub);
  EXPECT_EQ(rec, Dir + "sub/inner.kor");

  // ".." from the subdirectory goes back up.
  ASSERT_EQ(chdir((Dir + "sub").c_str()), 0);
  bool up = false;
  Driver.PushKey(kbTab);
  Driver.PushKey(kbDown);  // inner.kor, then ../
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { up = Shows("a.kor") && Shows("sub/"); });
  Driver.PushKey(kbEsc);
  EXPECT_EQ(RunOpen(rec), cmCancel);
  EXPECT_TRUE(up);
}

TEST_F(FileDlgDialog, DoubleClickChoosesFile) {
  File("a.kor");
  File("b.kor");
  Driver.PushAction([&] {
    TPoint at;
    ASSERT_TRUE(Driver.Find("b.kor", &at));
    TEvent down = TEvent::MouseAt(evMouseDown, at);
    down.Mouse.EventFlags = meDoubleClick;
    Driver.PushEvent(down);
    Driver.PushEvent(TEvent::MouseAt(evMouseUp, at, 0));
  });
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_EQ(rec, Dir + "b.kor");
}

TEST_F(FileDlgDialog, MissingNameClosesAndInvalidDirectoryKeepsItOpen) {
  bool error = false;
  Driver.PushText("nowhere/*.Kor\r");
  Driver.PushAction([&] { error = Shows("Invalid drive or directory."); });
  Driver.PushKey(kbEnter);  // OK on the error box
  Driver.PushText("new.kor\r");
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(error);
  EXPECT_EQ(rec, Dir + "new.kor");
}

TEST_F(FileDlgDialog, PathTooLongForTheRecordIsRefusedNotCut) {
  // The record holds 255 characters; a longer full path would name another file.
  std::string longName(250, 'n');
  bool refused = false;
  Driver.PushText(longName + ".kor\r");
  Driver.PushAction([&] { refused = Shows("File name too long."); });
  Driver.PushKey(kbEnter);
  Driver.PushText("short.kor\r");
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(refused);
  EXPECT_EQ(rec, Dir + "short.kor");
}

TEST_F(FileDlgDialog, HistoryOffersWhatWasTypedBefore) {
  File("garden.kor");
  File("other.kor");
  Driver.PushText("garden.kor\r");
  TFileNameRec rec;
  ASSERT_EQ(RunOpen(rec), cmFileOpen);

  // The next Open starts from "*.Kor" again; Down opens history 100.
  bool startsFresh = false, offered = false;
  Driver.PushAction([&] {
    auto* d = dynamic_cast<TFileDialog*>(Desktop->Current);
    startsFresh = d && d->FileName->Data == "*.Kor";
  });
  Driver.PushKey(kbDown);
  Driver.PushAction([&] { offered = Driver.Find("garden.kor"); });
  Driver.PushKey(kbEnter);  // picks the most recent entry
  Driver.PushKey(kbEnter);  // and opens it
  EXPECT_EQ(RunOpen(rec), cmFileOpen);
  EXPECT_TRUE(startsFresh);
  EXPECT_TRUE(offered);
  EXPECT_EQ(rec, Dir + "garden.kor");
  EXPECT_EQ(HistoryStr(100, 0), "garden.kor");
  EXPECT_EQ(HistoryCount(101), 0);

  // A click on the arrow opens the list too; Esc closes it and keeps the text.
  bool clickOffered = false;
  std::string kept;
  Driver.PushAction([&] {
    TPoint at;
    ASSERT_TRUE(Driver.Find("▐↓▌", &at));
    at.X += 1;
    Driver.PushEvent(TEvent::MouseAt(evMouseDown, at));
    Driver.PushEvent(TEvent::MouseAt(evMouseUp, at, 0));
    Driver.PushEvent(TEvent());
    Driver.PushAction([&] { clickOffered = Driver.Find("garden.kor"); });
    Driver.PushKey(kbEsc);
    Driver.PushAction([&] {
      auto* d = dynamic_cast<TFileDialog*>(Desktop->Current);
      if (d) kept = d->FileName->Data;
    });
    Driver.PushKey(kbEsc);
  });
  EXPECT_EQ(RunOpen(rec), cmCancel);
  EXPECT_TRUE(clickOffered);
  EXPECT_EQ(kept, "*.Kor");
}

TEST_F(FileDlgDialog, SaveAsShowsOkButtonAndAllFiles) {
  File("Makefile");
  File("a.kor");
  bool shown = false;
  Driver.PushAction([&] { shown = Shows("Save file as") && Shows("OK") && Shows("Makefile") && !Shows("Open"); });
  Driver.PushText("b.txt\r");
  TFileNameRec rec("*.*");
  EXPECT_EQ(App.ExecuteDialog(new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, 101), &rec), cmOK);
  EXPECT_TRUE(shown);
  EXPECT_EQ(rec, Dir + "b.txt");
  EXPECT_EQ(HistoryStr(101, 0), "b.txt");
}

TEST_F(FileDlgDialog, UnreadableDirectoryShowsErrorLine) {
  bool error = false;
  Driver.PushAction([&] {
    auto* d = dynamic_cast<TFileDialog*>(Desktop->Current);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->ChangeTo(Dir + "gone", "*.Kor"));
  });
  Driver.PushEvent(TEvent());  // a repaint before the next look
  Driver.PushAction([&] { error = Shows("Cannot read directory: No such file") && Shows("gone/*.Kor"); });
  Driver.PushKey(kbEsc);
  TFileNameRec rec;
  EXPECT_EQ(RunOpen(rec), cmCancel);
  EXPECT_TRUE(error);
}

TEST_F(FileDlgDialog, NonAsciiNamesShowTheirBytes) {
  File("caf\xC3\xA9.kor");  // UTF-8 bytes are shown as the CP437 cells they are
  std::string raw;
  Driver.PushAction([&] {
    for (int y = 0; y < 25; ++y)
      if (Driver.RawLine(y).find("caf\xC3\xA9.kor") != std::string::npos) raw = "found";
  });
  Driver.PushKey(kbEsc);
  TFileNameRec rec;
  RunOpen(rec);
  EXPECT_EQ(raw, "found");
}

TEST_F(FileDlgDialog, ThousandsOfFilesAreAllReachable) {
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
