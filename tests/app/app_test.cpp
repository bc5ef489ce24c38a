/*
 * Plays queued keys, commands and screen sizes into the whole application on a memory driver and
 * checks what then stands on its screen. Each test queues its input, mixed with actions that take
 * snapshots or read sizes at that point of the run; RunApp then works through the queue in order
 * and comes back after the closing Alt-X. The expectations therefore stand after RunApp, and the
 * variables the actions write to by reference must live until then. The video toggle tests start
 * the application once per table row, each time on a driver of their own.
 */
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app_fixture.h"
#include "support/menu_pictures.h"
#include "support/screen.h"
#include "support/screen_colours.h"
#include "tui/screen.h"

namespace {

// The letters of the colour pictures below.
const TColourKey Colours{wpGrayWindow,
                         {{'m', crMenuNormal}, {'k', crMenuShortcut}, {'M', crMenuSelected},
                          {'K', crMenuSelShortcut}, {'x', crMenuDisabled}, {'X', crMenuSelDisabled},
                          {'F', crFrameActive}, {'i', crFrameIcon}, {'t', crStaticText}, {'B', crButtonSelected},
                          {'h', crButtonShortcut}, {'w', crButtonShadow}}};

TEST_F(AppTest, StartsWithWelcomeOverMenuBarAndStatusLine) {
  TScreenShot welcome, afterEnter;
  // Queued ahead of Enter, so it catches the dialog still open; the second snapshot comes after
  // Enter and shows what is left once the dialog has gone.
  Driver.PushAction([&] { welcome = Shot(Driver); });
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { afterEnter = Shot(Driver); });
  Driver.PushKey(kbAltX);
  RunApp();
  // 40x16 centred on the 23-row desktop (columns 20..59, rows 4..19), the title centred in
  // the top frame line; the text is wrapped at blanks and centred in the 32 columns of its
  // control (4,2)-(36,13). Ok, the only button, has the focus.
  ExpectScreen(welcome, TRect(0, 0, 80, 1), "  File  Edit  Search  Listing  Windows  Options  Help");
  // The second picture gives the colour of each cell of the first. The i in column 3 of the top
  // row is the ■ of the frame, and the h in column 20 is the k of Ok, the button's shortcut
  // letter.
  ExpectScreen(welcome, TRect(20, 4, 60, 20), R"(
╔═[■]═══ Welcome to Korla Mail ════════╗
║                                      ║
║    This program helps you create     ║
║               and mail               ║
║     Korla Conference Listings to     ║
║             QUENDRAVIK.              ║
║                                      ║
║      We currently maintain the       ║
║   Korla Conference list, and this    ║
║     program is the tool we use.      ║
║                                      ║
║                                      ║
║                                      ║
║                  Ok   ▄              ║
║                ▀▀▀▀▀▀▀▀              ║
╚══════════════════════════════════════╝)", Colours, R"(
FFFiFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
F                                      F
F   tttttttttttttttttttttttttttttttt   F
F   tttttttttttttttttttttttttttttttt   F
F   tttttttttttttttttttttttttttttttt   F
F   tttttttttttttttttttttttttttttttt   F
F   tttttttttttttttttttttttttttttttt   F
F   tttttttttttttttttttttttttttttttt   F
F   tttttttttttttttttttttttttttttttt   F
F   tttttttttttttttttttttttttttttttt   F
F   tttttttttttttttttttttttttttttttt   F
F   tttttttttttttttttttttttttttttttt   F
F   tttttttttttttttttttttttttttttttt   F
F              wBBBBhBBBw              F
F              wwwwwwwwww              F
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF)");
  ExpectScreen(welcome, TRect(0, 24, 80, 25), " F2 Save  F3 Open  Alt-F3 Close  F5 Zoom  F6 Next  F9 QWK  F10 Menu");
  EXPECT_FALSE(Shows(afterEnter, "Welcome to Korla Mail"));
}

TEST_F(AppTest, MenuWalkShowsEveryItemWithItsKeyText) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmMenu);
  std::vector<TScreenShot> seen;
  auto snap = [&] { seen.push_back(Shot(Driver)); };
  // Down opens the File box. Six Rights then walk along the bar with the boxes open, so seven
  // snapshots arrive in bar order, which has to be the order of the table below.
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
  // Each menu's box, key texts right-aligned, separators where they stand.
  const struct {
    // Each box begins two columns left of its title on the bar: Edit stands at column 8 and its
    // box at 6, Help at 49 and its box at 47. A title that changes its length therefore shifts the
    // boxes to its right too.
    TRect Box;
    const char* Picture;
  } menus[] = {
      {TRect(0, 1, 19, 12), kStdFileMenuBox},
      {TRect(6, 1, 28, 12), R"(
┌────────────────────┐
│ Undo               │
│ Redo        Ctrl+W │
├────────────────────┤
│ Cut      Shift+Del │
│ Copy      Ctrl+Ins │
│ Paste    Shift+Ins │
│ Clear     Ctrl+Del │
├────────────────────┤
│ Show Clipboard     │
└────────────────────┘)"},
      {TRect(12, 1, 30, 6), R"(
┌────────────────┐
│ Find...        │
│ Replace...     │
│ Search again   │
└────────────────┘)"},
      {TRect(20, 1, 39, 9), R"(
┌─────────────────┐
│ Create          │
│ Write Qwk    F9 │
│ Preview Qwk     │
│ Show queue      │
│ Ask Input    F8 │
│ Print           │
└─────────────────┘)"},
      {TRect(29, 1, 53, 12), R"(
┌──────────────────────┐
│ Tile                 │
│ Cascade              │
│ Close all            │
├──────────────────────┤
│ Size/Move    Ctrl+F5 │
│ Zoom              F5 │
│ Next              F6 │
│ Previous    Shift+F6 │
│ Close         Alt+F3 │
└──────────────────────┘)"},
      {TRect(38, 1, 61, 4), R"(
┌─────────────────────┐
│ Toggle video mode   │
└─────────────────────┘)"},
      {TRect(47, 1, 64, 6), R"(
┌───────────────┐
│ About         │
│ Help          │
│ Browse docs   │
└───────────────┘)"},
  };
  // The loop below indexes the table by the number of snapshots, so a surplus one would read past
  // its end. A mismatch stops the test here.
  ASSERT_EQ(seen.size(), std::size(menus));
  for (size_t i = 0; i < seen.size(); ++i) ExpectScreen(seen[i], menus[i].Box, menus[i].Picture);
}

TEST_F(AppTest, DisabledItemsAreGreyAndDoNothing) {
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbAltE);  // Edit menu: Cut is disabled with no editor
  TScreenShot menu;
  // Taken before the letter is typed: the freshly opened box has its first item selected even
  // though that item is disabled.
  Driver.PushAction([&] { menu = Shot(Driver); });
  Driver.PushKey('t');  // Cut's hot letter: disabled, so the menu stays open
  TScreenShot afterT;
  Driver.PushAction([&] { afterT = Shot(Driver); });
  Driver.PushKey(kbEsc);
  Driver.PushKey(kbEsc);
  Driver.PushKey(kbAltX);
  RunApp();
  // All but Show Clipboard grey, the first of them selected.
  ExpectColours(menu, TRect(6, 1, 28, 12), Colours, R"(
mmmmmmmmmmmmmmmmmmmmmm
mXXXXXXXXXXXXXXXXXXXXm
mxxxxxxxxxxxxxxxxxxxxm
mmmmmmmmmmmmmmmmmmmmmm
mxxxxxxxxxxxxxxxxxxxxm
mxxxxxxxxxxxxxxxxxxxxm
mxxxxxxxxxxxxxxxxxxxxm
mxxxxxxxxxxxxxxxxxxxxm
mmmmmmmmmmmmmmmmmmmmmm
mmkmmmmmmmmmmmmmmmmmmm
mmmmmmmmmmmmmmmmmmmmmm)");
  // The box's last item is on the screen only while the box is open, so finding it shows that the
  // disabled letter did not close the menu.
  EXPECT_TRUE(Shows(afterT, "Show Clipboard"));
}

TEST_F(AppTest, HelpAboutAndPrintDialogs) {
  Driver.PushKey(kbEnter);
  TScreenShot help, about, print;
  Driver.PushKey(kbF1);
  Driver.PushAction([&] { help = Shot(Driver); });
  Driver.PushKey(kbEsc);
  // About and Print are sent as commands, without walking the menus. Each dialog is closed again
  // before the next input, so no snapshot is taken over an earlier dialog.
  Driver.PushCommand(cmAbout);
  Driver.PushAction([&] { about = Shot(Driver); });
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmPrint);
  Driver.PushAction([&] { print = Shot(Driver); });
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_TRUE(Shows(help, "What Korla Mail Does"));
  EXPECT_TRUE(Shows(help, "F9 to produce mail packet."));
  EXPECT_TRUE(Shows(help, "Master List"));
  EXPECT_TRUE(Shows(about, "About Korla Mail"));
  EXPECT_TRUE(Shows(about, "Kor Mail 1.00ß"));
  EXPECT_TRUE(Shows(print, "This feature is not implemented."));
  EXPECT_TRUE(Shows(print, "Error"));
}

TEST_F(AppTest, SaveAllAndCloseAllDoNothing) {
  Driver.PushKey(kbEnter);
  TScreenShot before, after;
  // Waits until Enter has closed the welcome dialog. No window is open at this point, so the two
  // commands have nothing to save or close.
  Driver.PushAction([&] { before = Shot(Driver); });
  Driver.PushCommand(cmSaveAll);
  Driver.PushCommand(cmCloseAll);
  Driver.PushAction([&] { after = Shot(Driver); });
  Driver.PushKey(kbAltX);
  RunApp();
  ExpectSameScreen(after, before);
}

TEST_F(AppTest, VideoToggleTwiceRestoresHeightAndKeepsWindows) {
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmNew);
  int midRows = 0, endRows = 0, endDesktopRows = 0;
  TScreenShot end;
  Driver.PushCommand(cmToggleVideo);
  Driver.PushAction([&] { midRows = Driver.Size().Y; });
  Driver.PushCommand(cmToggleVideo);
  Driver.PushAction([&] {
    // The sizes are read inside the action, while the application is running, because RunApp calls
    // Done before it returns.
    endRows = Driver.Size().Y;
    endDesktopRows = Desktop->Size.Y;
    end = Shot(Driver);
  });
  Driver.PushKey(kbAltX);
  RunApp();
  EXPECT_EQ(midRows, 50);
  EXPECT_EQ(endRows, 25);
  // The menu bar and the status line take one row each, so 25 screen rows leave 23. This shows
  // that the desktop followed the screen back and did not keep its taller size.
  EXPECT_EQ(endDesktopRows, 23);
  EXPECT_TRUE(Shows(end, "Untitled"));
}

}  // namespace

namespace {

TEST_F(AppTest, DialogsAreCentredOnTallScreensAndOutOfMemoryReports) {
  // Set directly and before RunApp, so the application starts on 50 rows and places its first
  // dialog for them.
  Driver.Resize(80, 50);
  TPoint welcome{-1, -1}, help{-1, -1};
  TScreenShot memory;
  Driver.PushAction([&] { Driver.Find("Welcome to Korla Mail", &welcome); });
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbF1);
  Driver.PushAction([&] { Driver.Find("What Korla Mail Does", &help); });
  Driver.PushKey(kbEnter);
  // Calls the report itself, so memory need not run short. The next action takes the snapshot and
  // the Enter after it closes the box.
  Driver.PushAction([&] { ListingApp.OutOfMemory(); });
  Driver.PushAction([&] { memory = Shot(Driver); });
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbAltX);
  RunApp();
  // The desktop has 48 rows from row 1: a 16-row dialog starts at 1 + 16, a 19-row one at
  // 1 + 14.
  EXPECT_EQ(welcome.Y, 17);
  // 48 - 19 leaves 29 spare rows. Half of them rounded down, 14, stand above the dialog, and the
  // menu bar's row makes it 15. The title is in the top frame line, so its row is the dialog's
  // first.
  EXPECT_EQ(help.Y, 15);
  EXPECT_TRUE(Shows(memory, "Not enough memory for this"));
  EXPECT_TRUE(Shows(memory, "Error"));
}

}  // namespace

namespace {

// The attribute of the first cell of text on the screen (0 when it is not there).
TAttr AttrOf(const TMemoryDriver& d, const char* text) {
  TPoint p;
  // The position is read only after Find has succeeded. The 0 for a missing text lets callers tell
  // it from a real colour, as the window command test below does.
  return d.Find(text, &p) ? d.AttrAt(p.X, p.Y) : 0;
}

TEST_F(AppTest, WindowCommandsAreGreyUntilAWindowIsOpen) {
  struct TLook {
    TAttr Close, Next, MenuSize, MenuNext, MenuPrev, MenuClose;
  };
  std::vector<TLook> looks;  // at start-up, with a window, after a dialog, after closing
  // Queues one look at the status line and the Windows menu. It takes two actions because the menu
  // items are visible only once Alt-W has opened the box. The second fills in the entry the first
  // has pushed, so the two must stay in this order with no other entry added between them.
  auto look = [&] {
    Driver.PushAction([&] { looks.push_back({AttrOf(Driver, "Alt-F3 Close"), AttrOf(Driver, "F6 Next"), 0, 0, 0, 0}); });
    Driver.PushKey(kbAltW);
    Driver.PushAction([&] {
      TLook& l = looks.back();
      l.MenuSize = AttrOf(Driver, "Size/Move");
      l.MenuNext = AttrOf(Driver, "Next ");
      l.MenuPrev = AttrOf(Driver, "Previous");
      // The two blanks keep "Close all", which has one blank after Close, from matching.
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
  // Nothing was typed into the window, so it closes without the save question that the next test
  // provokes by typing a letter.
  Driver.PushKey(kbAltF3);
  look();
  Driver.PushKey(kbAltX);
  RunApp();
  ASSERT_EQ(looks.size(), 4u);
  const TAttr grey = 0x78;
  const char* when[] = {"at start-up", "with a window", "after a dialog", "after closing"};
  for (size_t i = 0; i < 4; ++i) {
    // Looks 1 and 2 were taken with the window open, 0 and 3 without one. Look 2 also shows that a
    // dialog opened and closed over the window leaves its commands enabled.
    bool enabled = i == 1 || i == 2;
    const TLook& l = looks[i];
    for (TAttr a : {l.Close, l.Next, l.MenuSize, l.MenuNext, l.MenuPrev, l.MenuClose}) {
      // A label that was not found gives 0, which is not grey and would otherwise pass for an
      // enabled command.
      EXPECT_NE(a, 0) << when[i];
      // Checks both directions: grey without a window and any other colour with one.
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
    TScreenShot Before, AfterSmall, AfterTiny;
  };
  // Made at full size before anything is queued, because the actions keep references to its
  // elements and a growing vector could move them.
  std::vector<TSeen> seen(std::size(cases));
  Driver.PushKey(kbEnter);
  for (size_t i = 0; i < std::size(cases); ++i) {
    TSeen& s = seen[i];
    for (const TEvent& e : cases[i].Open) Driver.PushEvent(e);
    // The actions run in RunApp, after this loop has ended. They capture s, which refers to an
    // element of seen, and not i, which no longer exists by then.
    Driver.PushAction([&s, this] { s.Before = Shot(Driver); });
    // The help dialog is 19 rows high, so even 18 rows cannot hold it whole. Growing back must
    // restore its place and its contents.
    Driver.PushResize(60, 18);
    Driver.PushResize(80, 25);
    Driver.PushAction([&s, this] { s.AfterSmall = Shot(Driver); });
    // Shrinks twice before growing, so the dialog has to come back from a size that was itself
    // squeezed.
    Driver.PushResize(40, 15);
    Driver.PushResize(30, 8);
    Driver.PushResize(80, 25);
    Driver.PushAction([&s, this] { s.AfterTiny = Shot(Driver); });
    for (const TEvent& e : cases[i].Close) Driver.PushEvent(e);
  }
  Driver.PushKey(kbAltX);
  RunApp();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    EXPECT_TRUE(Shows(seen[i].Before, cases[i].Shows));
    ExpectSameScreen(seen[i].AfterSmall, seen[i].Before);  // after 60x18
    ExpectSameScreen(seen[i].AfterTiny, seen[i].Before);  // after 40x15 and 30x8
  }
}

// The screen's words, frames and shading left out: a message box's text whatever its wrapping.
std::string ScreenWords(const TMemoryDriver& D) {
  std::string words;
  for (int y = 0; y < D.Size().Y; ++y)
    for (unsigned char c : D.RawLine(y) + " ") {
      // Bytes from 0x80 up, such as those of frames and shading, count as blanks. The loop
      // variable is unsigned so that this comparison works where plain char is signed.
      if (c >= 0x80 || c == ' ') c = ' ';
      // Runs of blanks become one and leading blanks are dropped, so "kept its" at the end of one
      // line and "25 rows" at the start of the next read "kept its 25 rows". Other text standing
      // beside the box on the same rows would come between its words.
      if (c != ' ' || (!words.empty() && words.back() != ' ')) words += static_cast<char>(c);
    }
  return words;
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
    // Replaces the driver SetUp installed. This one lives only for one pass of the loop, so the
    // fixture's driver is put back after the last pass.
    TProgram::Driver = &d;
    bool told = false;
    int rows = 0;
    d.PushKey(kbEnter);
    d.PushCommand(cmToggleVideo);
    d.PushAction([&] {
      rows = d.Size().Y;
      // For 25 rows and a terminal that ignores the request, the text sought is "Asked the
      // terminal for 50 rows; it kept its 25 rows".
      told = ScreenWords(d).find("Asked the terminal for " + std::to_string(c.Asked) + " rows; it kept its " +
                                 std::to_string(c.StartRows) + " rows") != std::string::npos;
    });
    // The message box is there only when the request was ignored, so only then is an Enter queued
    // to close it.
    if (!c.Obeys) d.PushKey(kbEnter);
    d.PushKey(kbAltX);
    RunApp();
    std::string name = std::to_string(c.StartRows) + (c.Obeys ? " obeying" : " ignoring");
    // One toggle has to make exactly one request. The next line reads element 0, so a missing
    // request must stop the test.
    ASSERT_EQ(d.SizeRequests.size(), 1u) << name;
    EXPECT_EQ(d.SizeRequests[0].Y, c.Asked) << name;
    EXPECT_EQ(rows, c.Obeys ? c.Asked : c.StartRows) << name;
    EXPECT_EQ(told, !c.Obeys) << name;
  }
  TProgram::Driver = &Driver;
}

// A screen that holds 40 rows: asked for 50 it gives 40, and the next toggle leaves the 50
// rows mode chosen (asks for 25), not asking for 50 again.
TEST_F(AppTest, VideoToggleLeavesTheModeChosenWhenTheTerminalGaveFewerRows) {
  struct TCase {
    int StartRows;
    std::vector<int> Asked;   // one toggle each
    std::vector<int> Given;
    std::vector<const char*> Told;
  } cases[] = {
      {25, {50, 25, 50}, {40, 25, 40}, {"Asked the terminal for 50 rows; it gave 40.", "", "it gave 40."}},
      {40, {50, 25}, {40, 25}, {"Asked the terminal for 50 rows; it kept its 40 rows", ""}},
  };
  for (const TCase& c : cases) {
    TMemoryDriver d(80, c.StartRows);
    // Caps the screen at 40 rows: a request for 50 gives 40, while one for 25 is met in full.
    d.MaxRows = 40;
    TProgram::Driver = &d;
    std::vector<int> rows;
    std::vector<bool> told;
    d.PushKey(kbEnter);
    for (size_t i = 0; i < c.Asked.size(); ++i) {
      d.PushCommand(cmToggleVideo);
      // A copy for each toggle, captured by value, since the action runs long after this pass of
      // the loop has ended.
      const std::string want = c.Told[i];
      d.PushAction([&, want] {
        rows.push_back(d.Size().Y);
        const std::string words = ScreenWords(d);
        // An empty entry means that no message about a request may be on the screen; any other
        // entry must be found there.
        told.push_back(want.empty() ? words.find("Asked the terminal") == words.npos : words.find(want) != words.npos);
      });
      if (*c.Told[i]) d.PushKey(kbEnter);
    }
    d.PushKey(kbAltX);
    RunApp();
    const std::string name = "from " + std::to_string(c.StartRows);
    ASSERT_EQ(d.SizeRequests.size(), c.Asked.size()) << name;
    for (size_t i = 0; i < c.Asked.size(); ++i) {
      // In the second case both toggles start from 40 rows, yet the first asks for 50 and the
      // second for 25, so the height alone cannot decide what is asked.
      EXPECT_EQ(d.SizeRequests[i].Y, c.Asked[i]) << name << ", toggle " << i;
      EXPECT_EQ(rows[i], c.Given[i]) << name << ", toggle " << i;
      EXPECT_TRUE(told[i]) << name << ", toggle " << i << ": " << c.Told[i];
    }
  }
  TProgram::Driver = &Driver;
}

}  // namespace
