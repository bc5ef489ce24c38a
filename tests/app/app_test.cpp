#include <gtest/gtest.h>

#include "app/commands.h"
#include "app_fixture.h"
#include "tui/screen.h"

namespace {

TEST_F(AppTest, StartsWithWelcomeOverMenuBarAndStatusLine) {
  std::vector<std::string> welcome;
  TPoint title{-1, -1}, text{-1, -1};
  Driver.PushAction([&] {
    welcome = Driver.Lines();
    Driver.Find("Welcome to Korla Mail", &title);
    Driver.Find("QUENDRAVIK.", &text);
  });
  Driver.PushKey(kbEnter);
  bool goneAfterEnter = false;
  Driver.PushAction([&] { goneAfterEnter = !Driver.Find("Welcome to Korla Mail"); });
  Driver.PushKey(kbAltX);
  RunApp();
  ASSERT_EQ(welcome.size(), 25u);
  EXPECT_EQ(welcome[0].rfind("  File  Edit  Search  Listing  Windows  Options  Help", 0), 0u);
  EXPECT_EQ(welcome[24].rfind(" F2 Save  F3 Open  Alt-F3 Close  F5 Zoom  F6 Next  F9 QWK  F10 Menu ", 0), 0u);
  // 40x16 centred on the 23-row desktop: columns 20..59, rows 4..19; the title centred in
  // the top frame line.
  EXPECT_EQ(title.Y, 4);
  EXPECT_EQ(title.X, 20 + (40 - 21) / 2);
  // The text control (4,2)-(36,13) is 32 wide: the 38-character first line wraps at a
  // blank, so "QUENDRAVIK." stands on the fourth row of the control, centred.
  EXPECT_EQ(text.Y, 4 + 2 + 3);
  EXPECT_EQ(text.X, 24 + (32 - 11) / 2);
  EXPECT_TRUE(goneAfterEnter);
}

TEST_F(AppTest, MenuWalkShowsEveryItemWithItsKeyText) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmMenu);
  std::vector<std::string> seen;
  auto snap = [&] { std::string s; for (auto& l : Driver.Lines()) s += l + "\n"; seen.push_back(s); };
  Driver.PushKey(kbDown);
  Driver.PushAction(snap);
  for (int i = 0; i < 6; ++i) {
    Driver.PushKey(kbRight);
    Driver.PushAction(snap);
  }
  Driver.PushKey(kbEsc);
  Driver.PushKey(kbEsc);
  Driver.PushKey(kbAltX);
  RunApp();
  ASSERT_EQ(seen.size(), 7u);
  struct { int menu; const char* text; } expect[] = {
      {0, "New"}, {0, "Open..."}, {0, "F3"}, {0, "Save as..."}, {0, "Save all"},
      {0, "Change dir..."}, {0, "DOS shell"}, {0, "Exit"}, {0, "Alt+X"},
      {1, "Undo"}, {1, "Cut"}, {1, "Shift+Del"}, {1, "Ctrl+Ins"}, {1, "Shift+Ins"},
      {1, "Ctrl+Del"}, {1, "Show Clipboard"}, {2, "Find..."}, {2, "Replace..."},
      {2, "Search again"}, {3, "Create"}, {3, "Write Qwk"}, {3, "F9"}, {3, "Ask Input"},
      {3, "F8"}, {3, "Print"}, {4, "Tile"}, {4, "Cascade"}, {4, "Close all"},
      {4, "Size/Move"}, {4, "Ctrl+F5"}, {4, "Zoom"}, {4, "F5"}, {4, "Next"}, {4, "F6"},
      {4, "Previous"}, {4, "Shift+F6"}, {4, "Close"}, {4, "Alt+F3"},
      {5, "Toggle video mode"}, {6, "About"}, {6, "Help"}, {6, "Browse docs"}};
  for (auto& e : expect)
    EXPECT_NE(seen[static_cast<size_t>(e.menu)].find(e.text), std::string::npos)
        << "menu " << e.menu << " lacks " << e.text;
}

TEST_F(AppTest, DisabledItemsAreGreyAndDoNothing) {
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbAltE);  // Edit menu: Cut is disabled with no editor
  TAttr cutAttr = 0;
  Driver.PushAction([&] {
    TPoint p;
    if (Driver.Find("Cu", &p)) cutAttr = Driver.AttrAt(p.X, p.Y);
  });
  Driver.PushKey('t');  // Cut's hot letter: disabled, so the menu stays open
  bool stillOpen = false;
  Driver.PushAction([&] { stillOpen = Driver.Find("Show Clipboard"); });
  Driver.PushKey(kbEsc);
  Driver.PushKey(kbEsc);
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_EQ(cutAttr, 0x78);
  EXPECT_TRUE(stillOpen);
}

TEST_F(AppTest, HelpAboutAndPrintDialogs) {
  Driver.PushKey(kbEnter);
  bool help = false, about = false, print = false;
  Driver.PushKey(kbF1);
  Driver.PushAction([&] {
    help = Driver.Find("What Korla Mail Does") && Driver.Find("F9 to produce mail packet.") &&
           Driver.Find("Master List");
  });
  Driver.PushKey(kbEsc);
  Driver.PushCommand(cmAbout);
  Driver.PushAction([&] { about = Driver.Find("About Korla Mail") && Driver.Find("Kor Mail 1.00ß"); });
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmPrint);
  Driver.PushAction([&] { print = Driver.Find("This feature is not implemented.") && Driver.Find("Error"); });
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(help);
  EXPECT_TRUE(about);
  EXPECT_TRUE(print);
}

TEST_F(AppTest, SaveAllAndCloseAllDoNothing) {
  Driver.PushKey(kbEnter);
  std::string before, after;
  Driver.PushAction([&] { before = Driver.Screen(); });
  Driver.PushCommand(cmSaveAll);
  Driver.PushCommand(cmCloseAll);
  Driver.PushAction([&] { after = Driver.Screen(); });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_EQ(before, after);
}

TEST_F(AppTest, VideoToggleTwiceRestoresHeightAndKeepsWindows) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmNew);
  int midRows = 0, endRows = 0;
  bool windowAtEnd = false;
  Driver.PushCommand(cmToggleVideo);
  Driver.PushAction([&] { midRows = Driver.Size().Y; });
  Driver.PushCommand(cmToggleVideo);
  Driver.PushAction([&] {
    endRows = Driver.Size().Y;
    windowAtEnd = Driver.Find("Untitled") && Desktop->Size.Y == endRows - 2;
  });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_EQ(midRows, 50);
  EXPECT_EQ(endRows, 25);
  EXPECT_TRUE(windowAtEnd);
}

}  // namespace

namespace {

TEST_F(AppTest, DialogsAreCentredOnTallScreensAndOutOfMemoryReports) {
  Driver.Resize(80, 50);
  TPoint welcome{-1, -1}, help{-1, -1};
  bool memory = false;
  Driver.PushAction([&] { Driver.Find("Welcome to Korla Mail", &welcome); });
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbF1);
  Driver.PushAction([&] { Driver.Find("What Korla Mail Does", &help); });
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { ListingApp.OutOfMemory(); });
  Driver.PushAction([&] { memory = Driver.Find("Not enough memory for this") && Driver.Find("Error"); });
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbAltX);
  RunApp();
  // The desktop has 48 rows from row 1: a 16-row dialog starts at 1 + 16, a 19-row one at
  // 1 + 14.
  EXPECT_EQ(welcome.Y, 17);
  EXPECT_EQ(help.Y, 15);
  EXPECT_TRUE(memory);
}

}  // namespace
