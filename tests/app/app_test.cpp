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

namespace {

// The attribute of the first cell of text on the screen (0 when it is not there).
TAttr AttrOf(const TMemoryDriver& d, const char* text) {
  TPoint p;
  return d.Find(text, &p) ? d.AttrAt(p.X, p.Y) : 0;
}

TEST_F(AppTest, WindowCommandsAreGreyUntilAWindowIsOpen) {
  struct TLook {
    TAttr Close, Next, MenuSize, MenuNext, MenuPrev, MenuClose;
  };
  std::vector<TLook> looks;  // at start-up, with a window, after a dialog, after closing
  auto look = [&] {
    Driver.PushAction([&] { looks.push_back({AttrOf(Driver, "Alt-F3 Close"), AttrOf(Driver, "F6 Next"), 0, 0, 0, 0}); });
    Driver.PushKey(kbAltW);
    Driver.PushAction([&] {
      TLook& l = looks.back();
      l.MenuSize = AttrOf(Driver, "Size/Move");
      l.MenuNext = AttrOf(Driver, "Next ");
      l.MenuPrev = AttrOf(Driver, "Previous");
      l.MenuClose = AttrOf(Driver, "Close  ");
    });
    Driver.PushKey(kbEsc);  // the box
    Driver.PushKey(kbEsc);  // the bar
  };
  Driver.PushKey(kbEnter);
  look();
  Driver.PushCommand(cmNew);
  look();
  Driver.PushKey(kbF1);  // a dialog over the window, then closed
  Driver.PushKey(kbEsc);
  look();
  Driver.PushKey(kbAltF3);
  look();
  Driver.PushKey(kbAltX);
  RunApp();
  ASSERT_EQ(looks.size(), 4u);
  const TAttr grey = 0x78;
  const char* when[] = {"at start-up", "with a window", "after a dialog", "after closing"};
  for (size_t i = 0; i < 4; ++i) {
    bool enabled = i == 1 || i == 2;
    const TLook& l = looks[i];
    for (TAttr a : {l.Close, l.Next, l.MenuSize, l.MenuNext, l.MenuPrev, l.MenuClose}) {
      EXPECT_NE(a, 0) << when[i];
      EXPECT_EQ(a == grey, !enabled) << when[i] << " attr " << int(a);
    }
  }
}

TEST_F(AppTest, DialogsComeBackWholeAfterTheTerminalShrinksAndGrows) {
  struct TCase {
    const char* Name;
    std::vector<TEvent> Open;
    const char* Shows;
    std::vector<TEvent> Close;
  };
  const TCase cases[] = {
      {"help", {TEvent::Key(kbF1)}, "What Korla Mail Does", {TEvent::Key(kbEsc)}},
      {"save question",
       {TEvent::Command(cmNew), TEvent::Key('a'), TEvent::Key(kbAltF3)},
       "Save untitled file?",
       {TEvent::Key('n')}},
      {"open dialog", {TEvent::Key(kbF3)}, "Open file", {TEvent::Key(kbEsc)}},
  };
  struct TSeen {
    std::string Before, AfterSmall, AfterTiny;
    bool Shown = false;
  };
  std::vector<TSeen> seen(std::size(cases));
  Driver.PushKey(kbEnter);
  for (size_t i = 0; i < std::size(cases); ++i) {
    TSeen& s = seen[i];
    for (const TEvent& e : cases[i].Open) Driver.PushEvent(e);
    Driver.PushAction([&s, &c = cases[i], this] {
      s.Before = Driver.Screen();
      s.Shown = Driver.Find(c.Shows);
    });
    Driver.PushResize(60, 18);
    Driver.PushResize(80, 25);
    Driver.PushAction([&s, this] { s.AfterSmall = Driver.Screen(); });
    Driver.PushResize(40, 15);
    Driver.PushResize(30, 8);
    Driver.PushResize(80, 25);
    Driver.PushAction([&s, this] { s.AfterTiny = Driver.Screen(); });
    for (const TEvent& e : cases[i].Close) Driver.PushEvent(e);
  }
  Driver.PushKey(kbAltX);
  RunApp();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_TRUE(seen[i].Shown) << cases[i].Name;
    EXPECT_EQ(seen[i].AfterSmall, seen[i].Before) << cases[i].Name << " after 60x18";
    EXPECT_EQ(seen[i].AfterTiny, seen[i].Before) << cases[i].Name << " after 40x15 and 30x8";
  }
}

TEST_F(AppTest, VideoToggleAsksForTheOtherHeightAndSaysWhenTheTerminalKeepsItsSize) {
  struct TCase {
    int StartRows;
    bool Obeys;
    int Asked;
  } cases[] = {{25, true, 50}, {50, true, 25}, {60, true, 25}, {30, true, 50}, {25, false, 50}, {50, false, 25}};
  for (const TCase& c : cases) {
    TMemoryDriver d(80, c.StartRows);
    d.IgnoreSizeRequests = !c.Obeys;
    TProgram::Driver = &d;
    bool told = false;
    int rows = 0;
    d.PushKey(kbEnter);
    d.PushCommand(cmToggleVideo);
    d.PushAction([&] {
      rows = d.Size().Y;
      told = d.Find("The terminal kept its size");
    });
    if (!c.Obeys) d.PushKey(kbEnter);
    d.PushKey(kbAltX);
    RunApp();
    std::string name = std::to_string(c.StartRows) + (c.Obeys ? " obeying" : " ignoring");
    ASSERT_EQ(d.SizeRequests.size(), 1u) << name;
    EXPECT_EQ(d.SizeRequests[0].Y, c.Asked) << name;
    EXPECT_EQ(rows, c.Obeys ? c.Asked : c.StartRows) << name;
    EXPECT_EQ(told, !c.Obeys) << name;
  }
  TProgram::Driver = &Driver;
}

}  // namespace
