#include <gtest/gtest.h>

#include <fstream>

#include "app/commands.h"
#include "app/doc_window.h"
#include "app/listing_window.h"
#include "app_fixture.h"
#include "tui/editor/editor.h"

namespace {

void WriteFile(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

TListingWindow* FrontListingWindow() {
  return Desktop ? dynamic_cast<TListingWindow*>(Desktop->Current) : nullptr;
}

TEST_F(AppTest, NewListingFillsTheDesktopAndF8IsNotImplemented) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmNew);
  Driver.PushText("abc");
  bool full = false, refused = false;
  std::string text;
  Driver.PushAction([&] {
    auto* w = FrontListingWindow();
    full = w && w->GetBounds() == Desktop->GetExtent() && (w->Options & ofTileable) &&
           w->Number == wnNoNumber;
  });
  Driver.PushKey(kbF8);
  Driver.PushAction([&] { refused = Driver.Find("This feature is not implemented."); });
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { if (auto* w = FrontListingWindow()) text = w->Editor->Text(); });
  Driver.PushKey(kbEsc);  // Esc does not close a listing window
  bool stillOpen = false;
  Driver.PushAction([&] { stillOpen = FrontListingWindow() != nullptr; });
  Driver.PushKey(kbAltF3);
  Driver.PushKey('n');  // "Save untitled file?" No
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(full);
  EXPECT_TRUE(refused);
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(stillOpen);
}

TEST_F(AppTest, OpeningAMissingFileOpensNoWindowAndF9IsStillEnabled) {
  Driver.PushKey(kbEnter);
  bool error = false, noWindow = false;
  Driver.PushAction([&] {
    OpenListingWindow((Dir / "missing.Kor").string(), true);
  });
  Driver.PushAction([&] { error = Driver.Find("Error reading file"); });
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { noWindow = FrontListingWindow() == nullptr && TView::CommandEnabled(cmWriteQwk); });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(error);
  EXPECT_TRUE(noWindow);
}

TEST_F(AppTest, OpenDialogStartsFromKorEveryTimeAndCancelOpensNothing) {
  WriteFile("a.Kor", "alpha\r\n");
  WriteFile("b.txt", "beta\r\n");
  Driver.PushKey(kbEnter);
  std::vector<bool> listed;
  for (int i = 0; i < 2; ++i) {
    Driver.PushKey(kbF3);
    Driver.PushAction([&] {
      listed.push_back(Driver.Find("Open file") && Driver.Find("*.Kor") && Driver.Find("a.Kor") &&
                       !Driver.Find("b.txt"));
    });
    Driver.PushText("zz");  // typed over the name, then thrown away
    Driver.PushKey(kbEsc);
  }
  bool none = false;
  Driver.PushAction([&] { none = FrontListingWindow() == nullptr; });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_EQ(listed, (std::vector<bool>{true, true}));
  EXPECT_TRUE(none);
}

TEST_F(AppTest, ClipboardWindowShowsItsTitleAndHidesOnClose) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmShowClip);
  bool shown = false, hidden = false, f9Ran = false;
  Driver.PushAction([&] { shown = Driver.Find("Clipboard") && Desktop->Current == ClipboardWindow; });
  Driver.PushKey(kbF9);  // F9 works on the clipboard's editor too: nothing is selected there
  Driver.PushAction([&] { f9Ran = Driver.Find("You must SELECT text first."); });
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbAltF3);
  Driver.PushAction([&] {
    hidden = !Driver.Find("Clipboard") && ClipboardWindow && !(ClipboardWindow->State & sfVisible);
  });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(f9Ran);
  EXPECT_TRUE(hidden);
}

TEST_F(AppTest, F9WithoutAWindowDoesNothing) {
  Driver.PushKey(kbEnter);
  std::string before, after;
  Driver.PushAction([&] { before = Driver.Screen(); });
  Driver.PushKey(kbF9);
  Driver.PushAction([&] { after = Driver.Screen(); });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_EQ(before, after);
}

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
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_EQ(widths, 80);
}

// ---- documentation window

struct DocTest : AppTest {
  void SetUp() override {
    AppTest::SetUp();
    WriteFile("KORMAIL.HLP", "line one\r\nline two\r\nline three\r\n");
  }
  TDocWindow* Doc() { return Desktop ? dynamic_cast<TDocWindow*>(Desktop->Current) : nullptr; }
};

TEST_F(DocTest, KeysThatWouldEditChangeNothingAndMovementWorks) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmBrowseDocs);
  struct { uint16_t key; uint16_t shift; } keys[] = {
      {'x', 0}, {kbEnter, 0}, {kbTab, 0}, {kbBack, 0}, {kbDel, 0}, {kbIns, 0},
      {kbCtrlY, 0}, {kbCtrlT, 0}, {kbShiftIns, 0}, {kbCtrlDel, 0}, {kbShiftDel, 0}};
  for (auto k : keys) Driver.PushKey(k.key, k.shift);
  Driver.PushCommand(cmPaste);
  Driver.PushCommand(cmUndo);
  Driver.PushCommand(cmDelLine);
  std::string text;
  bool modified = true, titled = false;
  uint16_t cursor = 0;
  Driver.PushKey(kbDown);
  Driver.PushKey(kbEnd);
  Driver.PushAction([&] {
    if (auto* d = Doc()) {
      text = d->Editor->Text();
      modified = d->Editor->Modified;
      cursor = d->Editor->CurPtr;
    }
    titled = Driver.Find((Dir / "KORMAIL.HLP").string());
  });
  Driver.PushKey(kbEsc);
  bool closed = false;
  Driver.PushAction([&] { closed = Doc() == nullptr && !Driver.Find("line one"); });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_EQ(text, "line one\r\nline two\r\nline three\r\n");
  EXPECT_FALSE(modified);
  EXPECT_EQ(cursor, 18);  // end of "line two"
  EXPECT_TRUE(titled);
  EXPECT_TRUE(closed);
}

TEST_F(DocTest, OpensFromTheStartDirectoryWhateverTheCurrentOne) {
  std::filesystem::create_directory("sub");
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { std::filesystem::current_path(Dir / "sub"); });
  Driver.PushCommand(cmBrowseDocs);
  bool open = false;
  Driver.PushAction([&] { open = Doc() != nullptr && Driver.Find("line two"); });
  Driver.PushKey(kbEsc);
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(open);
}

TEST_F(DocTest, MissingFileOpensNoWindow) {
  std::filesystem::remove("KORMAIL.HLP");
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmBrowseDocs);
  bool error = false, none = false;
  Driver.PushAction([&] { error = Driver.Find("Error reading file") && Driver.Find("KORMAIL.HLP"); });
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { none = Doc() == nullptr; });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(error);
  EXPECT_TRUE(none);
}

TEST_F(DocTest, ReplaceMarksItModifiedAndClosingAsks) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmBrowseDocs);
  Driver.PushAction([&] {
    if (auto* d = Doc()) {
      d->Editor->SetSelect(0, 4, true);
      d->Editor->InsertText("LINE", false);  // what a replacement does to the text
    }
  });
  Driver.PushKey(kbEsc);
  bool asked = false;
  Driver.PushAction([&] { asked = Driver.Find("has been modified. Save?"); });
  Driver.PushKey(kbEsc);  // Cancel: the window stays
  bool stays = false;
  Driver.PushAction([&] { stays = Doc() != nullptr; });
  Driver.PushKey(kbAltF3);
  Driver.PushKey('n');
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(stays);
}

}  // namespace

namespace {

// Without a clipboard window the clipboard commands are disabled and Show Clipboard says so.
TEST_F(AppTest, WithoutAClipboardNothingIsCutAndShowClipboardExplains) {
  TListingWindow* savedWindow = nullptr;
  TEditor* savedClipboard = nullptr;
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] {
    savedWindow = ClipboardWindow;
    savedClipboard = Clipboard;
    ClipboardWindow = nullptr;
    Clipboard = nullptr;
  });
  Driver.PushCommand(cmNew);
  Driver.PushText("keep me");
  Driver.PushKey(kbHome, kbShift);
  bool cutOff = false, copyOff = false, explained = false;
  std::string text;
  Driver.PushAction([&] {
    cutOff = !TView::CommandEnabled(cmCut);
    copyOff = !TView::CommandEnabled(cmCopy);
  });
  Driver.PushKey(kbShiftDel);
  Driver.PushAction([&] { if (auto* w = FrontListingWindow()) text = w->Editor->Text(); });
  Driver.PushCommand(cmShowClip);
  Driver.PushAction([&] { explained = Driver.Find("The clipboard is not available."); });
  Driver.PushKey(kbEnter);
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
  EXPECT_TRUE(explained);
}

}  // namespace
