#include <gtest/gtest.h>

#include "program_fixture.h"
#include "support/screen.h"
#include "tui/driver/memory_driver.h"
#include "tui/program.h"
#include "tui/screen.h"

namespace {

class TTestApp : public TApplication {
 public:
  TMenuBar* InitMenuBar(TRect r) override {
    r.B.Y = r.A.Y + 1;
    auto menu = std::make_shared<TMenu>();
    menu->Items = {NewSubMenu("~F~ile", hcNoContext, StdFileMenuItems()),
                   NewSubMenu("~W~indows", hcNoContext, StdWindowMenuItems())};
    return new TMenuBar(r, menu);
  }
  TStatusLine* InitStatusLine(TRect r) override {
    r.A.Y = r.B.Y - 1;
    return new TStatusLine(r, {TStatusDef{0, 0xFFFF,
                                          {{"~F2~ Save", kbF2, cmSave},
                                           {"~Alt-X~ Exit", kbAltX, cmQuit},
                                           {"", kbCtrlF5, cmResize}}}});
  }
};

struct ProgramTest : AppFixture<TTestApp> {};

// Every test program that draws links the switch that checks each partial paint.
TEST(ProgramSettings, PartialPaintsAreCheckedInTests) { EXPECT_TRUE(TProgram::CheckPaint); }

TEST_F(ProgramTest, DrawsMenuBarStatusLineAndDesktop) {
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
  EXPECT_EQ(Driver.AttrAt(2, 0), 0x74);  // hot key letter red on grey
}

TEST_F(ProgramTest, MenuOpensWithF10AndRunsACommand) {
  TScreenShot menu;
  Driver.PushCommand(cmMenu);
  Driver.PushKey(kbDown);
  Driver.PushAction([&] { menu = Shot(Driver); });
  Driver.PushKey(kbUp);  // wraps to Exit
  Driver.PushKey(kbEnter);
  App.Run();
  ExpectScreen(menu, TRect(0, 0, 40, 14), R"(
  File  Windows
┌─────────────────┐░░░░░░░░░░░░░░░░░░░░░
│ New             │░░░░░░░░░░░░░░░░░░░░░
│ Open...      F3 │░░░░░░░░░░░░░░░░░░░░░
│ Save         F2 │░░░░░░░░░░░░░░░░░░░░░
│ Save as...      │░░░░░░░░░░░░░░░░░░░░░
│ Save all        │░░░░░░░░░░░░░░░░░░░░░
├─────────────────┤░░░░░░░░░░░░░░░░░░░░░
│ Change dir...   │░░░░░░░░░░░░░░░░░░░░░
│ DOS shell       │░░░░░░░░░░░░░░░░░░░░░
│ Exit      Alt+X │░░░░░░░░░░░░░░░░░░░░░
└─────────────────┘░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)");
}

TEST_F(ProgramTest, WindowOpensCentredAndClosesWithCommand) {
  auto* w = new TWindow(TRect(0, 0, 30, 10), "Hello", 1);
  w->Options |= ofCentered;
  App.InsertWindow(w);
  TScreenShot open, closed;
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
)");
  EXPECT_FALSE(Shows(closed, "Hello"));
}

}  // namespace
