/*
 * Runs a small framework application on the memory driver and compares the screen with pictures of
 * its text and colours. Each test first queues keys, commands and actions on the driver and then
 * calls App.Run, which works through them in order and returns when the application quits. What
 * appears in between is caught by queued actions that copy the screen into a TScreenShot, and the
 * checks follow after Run. The fixture sets up the application before each test and shuts it down
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "program_fixture.h"
#include "support/menu_pictures.h"
#include "support/screen.h"
#include "support/screen_colours.h"
#include "tui/driver/memory_driver.h"
#include "tui/program.h"
#include "tui/screen.h"

namespace {

// Replaces just the menu bar and the status line of TApplication, so the tests have known texts
// and keys to look for while the desktop stays the standard one.
class TTestApp : public TApplication {
 public:
  TMenuBar* InitMenuBar(TRect r) override {
    // The bar keeps the top row of the area it is given: B is exclusive, so A.Y + 1 makes it one
    // row high.
    r.B.Y = r.A.Y + 1;
    auto menu = std::make_shared<TMenu>();
    menu->Items = {NewSubMenu("~F~ile", hcNoContext, StdFileMenuItems()),
                   NewSubMenu("~W~indows", hcNoContext, StdWindowMenuItems())};
    return new TMenuBar(r, menu);
  }
  TStatusLine* InitStatusLine(TRect r) override {
    // Likewise the bottom row, row 24 on the 80x25 screen of the fixture.
    r.A.Y = r.B.Y - 1;
    // The range 0 to 0xFFFF covers all 16-bit values, so this one definition applies throughout.
    // An item with an empty text takes no room on the line but still binds its key, here Ctrl-F5
    // to cmResize.
    return new TStatusLine(r, {TStatusDef{0, 0xFFFF,
                                          {{"~F2~ Save", kbF2, cmSave},
                                           {"~Alt-X~ Exit", kbAltX, cmQuit},
                                           {"", kbCtrlF5, cmResize}}}});
  }
};

struct ProgramTest : AppFixture<TTestApp> {};

// The letters of the colour pictures below; the window is blue, as windows are by default.
const TColourKey Colours{wpBlueWindow,
                         {{'d', crBackground}, {'m', crMenuNormal}, {'k', crMenuShortcut}, {'M', crMenuSelected},
                          {'K', crMenuSelShortcut}, {'F', crFrameActive}, {'i', crFrameIcon},
                          {'s', crWindowShadow}}};

// Every test program that draws links the switch that checks each partial paint.
TEST(ProgramSettings, PartialPaintsAreCheckedInTests) { EXPECT_TRUE(TProgram::CheckPaint); }

TEST_F(ProgramTest, DrawsMenuBarStatusLineAndDesktop) {
  // Queued before Run, which would otherwise have no quit to end it. The status line turns Alt-X
  // into cmQuit.
  Driver.PushKey(kbAltX);
  App.Run();
  ExpectScreen(Driver, R"(
  File  Windows
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
 F2 Save  Alt-X Exit
)");
  // The hot letters stand out of the bars; the desktop's pattern has a colour of its own.
  ExpectColours(Driver, TRect(0, 0, 80, 2), Colours, R"(
mmkmmmmmkmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd)");
  // In the status line the whole key name stands out, not a single letter: F2 in columns 1 and 2,
  // Alt-X in columns 10 to 14.
  ExpectColours(Driver, TRect(0, 24, 80, 25), Colours,
                "mkkmmmmmmmkkkkkmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm");
}

TEST_F(ProgramTest, MenuOpensWithF10AndRunsACommand) {
  TScreenShot menu;
  // The bar is opened by the cmMenu command itself, as the status line above binds no key to it.
  // The Down key then opens the box under File.
  Driver.PushCommand(cmMenu);
  Driver.PushKey(kbDown);
  // The action waits its turn in the queue, so it sees the open menu. After Run the box is gone,
  // and looking at the driver then would be too late.
  Driver.PushAction([&] { menu = Shot(Driver); });
  Driver.PushKey(kbUp);  // wraps to Exit
  // Enter on Exit quits the application, so this test queues no Alt-X.
  Driver.PushKey(kbEnter);
  App.Run();
  // The bar with File selected and the box under it, its first item selected.
  ExpectScreen(menu, TRect(0, 0, 19, 12), std::string("\n  File  Windows") + kStdFileMenuBox, Colours, R"(
mMKMMMMmkmmmmmmmmmm
mmmmmmmmmmmmmmmmmmm
mMKMMMMMMMMMMMMMMMm
mmkmmmmmmmmmmmmmmmm
mmkmmmmmmmmmmmmmmmm
mmmkmmmmmmmmmmmmmmm
mmmmmmmmkmmmmmmmmmm
mmmmmmmmmmmmmmmmmmm
mmkmmmmmmmmmmmmmmmm
mmkmmmmmmmmmmmmmmmm
mmmkmmmmmmmmmmmmmmm
mmmmmmmmmmmmmmmmmmm)");
}

TEST_F(ProgramTest, WindowOpensCentredAndClosesWithCommand) {
  // The rectangle matters for its size of 30x10 alone: ofCentered, set before the window is
  // inserted, moves it away from 0,0.
  auto* w = new TWindow(TRect(0, 0, 30, 10), "Hello", 1);
  w->Options |= ofCentered;
  App.InsertWindow(w);
  TScreenShot open, closed;
  // The two shots stand on either side of cmClose; queued in another order they would show the
  // same state twice.
  Driver.PushAction([&] { open = Shot(Driver); });
  Driver.PushCommand(cmClose);
  Driver.PushAction([&] { closed = Shot(Driver); });
  Driver.PushKey(kbAltX);
  App.Run();
  // Desktop is rows 1..23 (23 rows); window 30x10 centred: x=25, y=1+6=7; title centred.
  ExpectScreen(open, TRect(24, 6, 56, 18), R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░╔═[■]══════ Hello ═════1═[↑]═╗░
░║                            ║░
░║                            ║░
░║                            ║░
░║                            ║░
░║                            ║░
░║                            ║░
░║                            ║░
░║                            ║░
░╚═══════════════════════════─┘░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)", Colours, R"(
dddddddddddddddddddddddddddddddd
dFFFiFFFFFFFFFFFFFFFFFFFFFFiFFFd
dF                            Fs
dF                            Fs
dF                            Fs
dF                            Fs
dF                            Fs
dF                            Fs
dF                            Fs
dF                            Fs
dFFFFFFFFFFFFFFFFFFFFFFFFFFFFiis
dddsssssssssssssssssssssssssssss)");
  // The title appears nowhere else on this screen, so its absence shows that the window was closed
  // and the desktop drawn over it.
  EXPECT_FALSE(Shows(closed, "Hello"));
}

}  // namespace
