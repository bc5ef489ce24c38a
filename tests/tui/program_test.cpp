#include <gtest/gtest.h>

#include "app_fixture.h"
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
  EXPECT_EQ(Driver.Line(0).substr(0, 17), "  File  Windows  ");
  EXPECT_EQ(Driver.Line(24).substr(0, 20), " F2 Save  Alt-X Exit");
  EXPECT_EQ(Driver.Line(5).rfind("░░░", 0), 0u);
  EXPECT_EQ(Driver.AttrAt(2, 0), 0x74);  // hot key letter red on grey
}

TEST_F(ProgramTest, MenuOpensWithF10AndRunsACommand) {
  bool sawBox = false;
  Driver.PushCommand(cmMenu);
  Driver.PushKey(kbDown);
  Driver.PushAction([&] {
    sawBox = Driver.Find("Open...") && Driver.Find("F3") && Driver.Find("Alt+X");
  });
  Driver.PushKey(kbUp);  // wraps to Exit
  Driver.PushKey(kbEnter);
  App.Run();
  EXPECT_TRUE(sawBox);
}

TEST_F(ProgramTest, WindowOpensCentredAndClosesWithCommand) {
  auto* w = new TWindow(TRect(0, 0, 30, 10), "Hello", 1);
  w->Options |= ofCentered;
  App.InsertWindow(w);
  std::string seen;
  Driver.PushAction([&] { TPoint p; if (Driver.Find("Hello", &p)) seen = std::to_string(p.X) + "," + std::to_string(p.Y); });
  Driver.PushCommand(cmClose);
  Driver.PushAction([&] { EXPECT_FALSE(Driver.Find("Hello")); });
  Driver.PushKey(kbAltX);
  App.Run();
  // Desktop is rows 1..23 (23 rows); window 30x10 centred: x=25, y=1+6=7; title centred.
  EXPECT_EQ(seen, "37,7");
}

}  // namespace
