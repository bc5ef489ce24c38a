// Geometry, menu look-ups, command sets and window arrangement of the framework core.
#include <gtest/gtest.h>

#include "program_fixture.h"
#include "support/screen.h"
#include "support/screen_colours.h"
#include "tui/driver/memory_driver.h"
#include "tui/menus.h"
#include "tui/program.h"
#include "tui/screen.h"

namespace {

TEST(Rect, IntersectUnionContainsGrowMove) {
  struct Case { TRect a, b, meet, join; } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
      {{0, 0, 4, 4}, {4, 4, 8, 8}, {4, 4, 4, 4}, {0, 0, 8, 8}},  // touching: empty meet
      {{2, 3, 6, 9}, {0, 0, 80, 25}, {2, 3, 6, 9}, {0, 0, 80, 25}},
  };
  for (const Case& c : cases) {
    // Each operation gets its own copy of a, so that neither works on the other's result.
    TRect m = c.a, j = c.a;
    EXPECT_EQ(m.Intersect(c.b), c.meet);
    EXPECT_EQ(j.Union(c.b), c.join);
  }
  EXPECT_TRUE(TRect(4, 4, 4, 4).Empty());
  TRect r(1, 1, 3, 3);
  EXPECT_TRUE(r.Contains({1, 1}));
  EXPECT_FALSE(r.Contains({3, 1}));  // B is exclusive
  EXPECT_EQ(r.Grow(1, 2), TRect(0, -1, 4, 5));
  // Grow changed r itself, so Move starts from (0, -1, 4, 5) and adds 2 to each X and 1 to each Y.
  EXPECT_EQ(r.Move(2, 1), TRect(2, 0, 6, 6));
}

TEST(Menus, HotKeysSkipDisabledItemsAndSearchSubmenus) {
  // Command states are static in TView and outlive a test, so 777 is set here and enabled again at
  // the end.
  TView::EnableCommand(777);
  TMenu menu;
  menu.Items = {NewSubMenu("~F~ile", 0, {NewItem("~O~pen", "F3", kbF3, 777), NewLine()}),
                NewSubMenu("~E~dit", 0, {NewItem("~U~ndo", "", kbAltBack, 778)})};
  // The F3 item sits inside the File submenu, so the search has to go down a level to find it.
  const TMenuItem* open = FindHotKey(menu, kbF3);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->Command, 777);
  EXPECT_EQ(FindHotKey(menu, kbF4), nullptr);
  EXPECT_EQ(FindItemByLetter(menu, 'e'), 1);
  EXPECT_EQ(FindItemByLetter(menu, 'x'), -1);
  // The submenu's Alt key comes from the letter marked in "~F~ile".
  EXPECT_EQ(menu.Items[0].KeyCode, kbAltF);
  TView::DisableCommand(777);
  UpdateMenuCommands(menu);
  EXPECT_EQ(FindHotKey(menu, kbF3), nullptr);  // a disabled item's key does nothing
  TView::EnableCommand(777);
}

TEST(CommandSet, ChangesAreFlaggedOnlyWhenTheyChangeSomething) {
  // The flag is shared by the whole program and may still be up from earlier commands, so it is
  // cleared before each step that is checked.
  TView::CommandSetChanged = false;
  TView::EnableCommand(900);  // already enabled
  EXPECT_FALSE(TView::CommandSetChanged);
  TView::DisableCommands({900, 901});
  EXPECT_TRUE(TView::CommandSetChanged);
  EXPECT_FALSE(TView::CommandEnabled(900));
  EXPECT_FALSE(TView::CommandEnabled(901));
  TView::CommandSetChanged = false;
  TView::EnableCommands({900, 901});
  EXPECT_TRUE(TView::CommandSetChanged);
  EXPECT_TRUE(TView::CommandEnabled(901));
}

class TPlainApp : public TApplication {
 public:
  // Binds the keys the tests press: F6 to cmNext, F5 to cmZoom and Ctrl+F5 to cmResize. The line
  // takes only the bottom row of the area it is given.
  TStatusLine* InitStatusLine(TRect r) override {
    r.A.Y = r.B.Y - 1;
    return new TStatusLine(r, {TStatusDef{0, 0xFFFF, {{"~F6~ Next", kbF6, cmNext},
                                                      {"~F5~ Zoom", kbF5, cmZoom},
                                                      {"", kbCtrlF5, cmResize}}}});
  }
};

struct CoreApp : AppFixture<TPlainApp> {
  TWindow* Add(const char* title, TRect r) {
    auto* w = new TWindow(r, title, wnNoNumber);
    // Cascade and Tile arrange only windows with this option.
    w->Options |= ofTileable;
    return App.InsertWindow(w);
  }
};

TEST_F(CoreApp, NextAndPreviousCycleTheWindows) {
  TWindow* a = Add("A", TRect(0, 0, 30, 10));
  TWindow* b = Add("B", TRect(5, 5, 35, 15));
  std::vector<TView*> order;
  TScreenShot bInFront, aInFront;
  // Actions run in turn with the keys around them, so each one records the state left by the key
  // before it.
  Driver.PushAction([&] {
    order.push_back(Desktop->Current);
    bInFront = Shot(Driver);
  });
  Driver.PushKey(kbF6);
  Driver.PushAction([&] {
    order.push_back(Desktop->Current);
    aInFront = Shot(Driver);
  });
  Driver.PushKey(kbF6);
  Driver.PushAction([&] { order.push_back(Desktop->Current); });
  Driver.PushCommand(cmPrev);
  Driver.PushAction([&] { order.push_back(Desktop->Current); });
  Driver.PushCommand(cmQuit);
  App.Run();
  EXPECT_EQ(order, (std::vector<TView*>{b, a, b, a}));
  // Only the window in front has an active frame with its icons: A's top row, B's bottom.
  const TColourKey key{wpBlueWindow, {{'f', crFramePassive}, {'F', crFrameActive}, {'i', crFrameIcon}}};
  // The desktop starts at screen row 1, so A's top row 0 is drawn at 1 and B's bottom row 14 at
  // 15. The windows overlap, but not on these two rows, so both can be read whichever is in front.
  const TRect aTop(0, 1, 30, 2), bBottom(5, 15, 35, 16);
  ExpectScreen(bInFront, aTop, "┌──────────── A ─────────────┐", key, "ffffffffffffffffffffffffffffff");
  ExpectScreen(bInFront, bBottom, "╚═══════════════════════════─┘", key, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFii");
  ExpectScreen(aInFront, aTop, "╔═[■]════════ A ═════════[↑]═╗", key, "FFFiFFFFFFFFFFFFFFFFFFFFFFiFFF");
  ExpectScreen(aInFront, bBottom, "└────────────────────────────┘", key, "ffffffffffffffffffffffffffffff");
}

TEST_F(CoreApp, EmptyStatusItemIsNotDrawnButItsKeyResizesByKeyboard) {
  TWindow* w = Add("W", TRect(0, 0, 30, 10));
  Driver.PushKey(kbCtrlF5);
  Driver.PushKey(kbRight);
  Driver.PushKey(kbDown);
  Driver.PushKey(kbRight, kbShift);  // Shift+arrow grows
  Driver.PushKey(kbEnter);
  Driver.PushCommand(cmQuit);
  App.Run();
  // Right and Down move the window from (0, 0) to (1, 1); Shift+Right then widens it from 30 to 31
  // columns, so its right edge is at 32.
  EXPECT_EQ(w->GetBounds(), TRect(1, 1, 32, 11));
  ExpectScreen(Driver, TRect(0, 24, 80, 25), R"(
 F6 Next  F5 Zoom
)");
}

TEST_F(CoreApp, CascadeAndTileKeepWindowsOnTheDesktop) {
  TWindow* a = Add("A", TRect(0, 0, 30, 10));
  TWindow* b = Add("B", TRect(5, 5, 35, 15));
  // Each window starts one cell further right and down than the one before, and all reach the
  // desktop's lower right corner.
  Desktop->Cascade(Desktop->GetExtent());
  EXPECT_EQ(a->GetBounds(), TRect(0, 0, 80, 23));
  EXPECT_EQ(b->GetBounds(), TRect(1, 1, 80, 23));
  Desktop->Tile(Desktop->GetExtent());
  // Two windows are tiled side by side at full height; their widths must add up to the desktop's
  // 80 with no gap.
  EXPECT_EQ(a->GetBounds().Width() + b->GetBounds().Width(), 80);
  EXPECT_EQ(a->GetBounds().Height(), 23);
}

TEST_F(CoreApp, ResizeLaysOutAgainAndKeepsWindowsReachable) {
  TWindow* w = Add("W", TRect(50, 10, 80, 20));
  // Resize acts at once, before the loop runs, while PushResize waits its turn in the queue.
  Driver.Resize(40, 12);
  Driver.PushAction([&] {});
  Driver.PushCommand(cmQuit);
  App.Run();
  EXPECT_EQ(MenuBar ? MenuBar->Size.X : 40, 40);
  // Of 12 rows the top one is the menu bar's and row 11 the status line's, which leaves 10 for the
  // desktop.
  EXPECT_EQ(StatusLine->Origin.Y, 11);
  EXPECT_EQ(Desktop->Size, (TPoint{40, 10}));
  // The window began at column 50, wholly outside a desktop of 40 columns, so it has to be brought
  // back in.
  TRect r = w->GetBounds();
  EXPECT_GE(r.A.X, 0);
  EXPECT_LE(r.B.X, 40);
  EXPECT_LE(r.B.Y, 10);
}

TEST_F(CoreApp, ScreenShorterThanTheBarsLosesNoRoomWhenItGrows) {
  TWindow* w = Add("W", Desktop->GetExtent());
  // One row less two bars would be a height of -1, and the next step gives 0. Neither may leave a
  // trace in the bounds once the screen is large again.
  Driver.PushResize(80, 1);  // no room for the desktop between the two bars
  Driver.PushResize(30, 2);
  Driver.PushResize(80, 25);
  Driver.PushCommand(cmQuit);
  App.Run();
  EXPECT_EQ(Desktop->GetBounds(), TRect(0, 1, 80, 24));
  EXPECT_EQ(StatusLine->GetBounds(), TRect(0, 24, 80, 25));
  EXPECT_EQ(w->GetBounds(), TRect(0, 0, 80, 23));
  ExpectScreen(Driver, TRect(0, 23, 80, 25), R"(
╚═════════════════════════════════════════════════════════════════════════════─┘
 F6 Next  F5 Zoom
)");
}

TEST_F(CoreApp, AScreenWiderThanAViewsRowIsTakenInItsLeftPart) {
  TWindow* w = Add("W", Desktop->GetExtent());
  Driver.PushResize(1000, 30);
  Driver.PushKey(kbF10);  // the bars painted alone, as a whole paint would
  Driver.PushKey(kbEsc);
  Driver.PushCommand(cmZoom);
  Driver.PushCommand(cmQuit);
  App.Run();
  // The width is cut down in TScreen itself, so the bars and the desktop laid out from it stay
  // within what a view can draw in a row. The height of 30 is kept.
  EXPECT_EQ(TScreen::Width, MaxViewWidth);
  EXPECT_EQ(StatusLine->GetBounds(), TRect(0, 29, MaxViewWidth, 30));
  EXPECT_EQ(Desktop->Size.X, MaxViewWidth);
  EXPECT_LE(w->GetBounds().B.X, MaxViewWidth);
}

TEST_F(CoreApp, WindowsKeepTheirOwnBoundsAcrossResizes) {
  // Desktop bounds after each step; the windows' bounds are checked after the last one.
  TWindow* plain = Add("Plain", TRect(50, 10, 80, 20));
  TWindow* full = Add("Full", Desktop->GetExtent());
  TWindow* moved = Add("Moved", TRect(0, 0, 30, 8));
  auto* dialog = new TDialog(TRect(0, 0, 50, 14), "Dialog");
  dialog->Options |= ofCentered;
  Desktop->Insert(dialog);
  auto* offCentre = new TDialog(TRect(2, 1, 40, 9), "Off");
  Desktop->Insert(offCentre);
  TRect dialogSmall, offSmall, plainSmall;
  Driver.PushResize(40, 12);
  Driver.PushAction([&] {
    dialogSmall = dialog->GetBounds();
    offSmall = offCentre->GetBounds();
    plainSmall = plain->GetBounds();
    moved->MoveTo(5, 2);  // moved while small: that is its own place from now on
  });
  // A second, smaller size shows that bounds squeezed at one step are not taken for the window's
  // own at the next.
  Driver.PushResize(30, 8);
  Driver.PushResize(100, 30);
  Driver.PushCommand(cmQuit);
  App.Run();
  // At 30x10 the window just fits, so it is only shifted: from column 50 to 10 and from row 10 to
  // 0.
  EXPECT_EQ(plainSmall, TRect(10, 0, 40, 10));  // squeezed into the 40x10 desktop
  EXPECT_EQ(dialogSmall, TRect(0, 0, 50, 14));  // a dialog is never squeezed
  EXPECT_EQ(offSmall, TRect(2, 1, 40, 9));
  EXPECT_EQ(plain->GetBounds(), TRect(50, 10, 80, 20));
  // A window that filled the old desktop follows the new one, here 30 rows less the two bars.
  EXPECT_EQ(full->GetBounds(), TRect(0, 0, 100, 28));
  // The new place is kept together with the window's full size of 30x8.
  EXPECT_EQ(moved->GetBounds(), TRect(5, 2, 35, 10));
  // (100 - 50) / 2 is 25 and (28 - 14) / 2 is 7. The other dialog lacks ofCentered and stays where
  // it was put.
  EXPECT_EQ(dialog->GetBounds(), TRect(25, 7, 75, 21));  // centred again
  EXPECT_EQ(offCentre->GetBounds(), TRect(2, 1, 40, 9));
}

TEST_F(CoreApp, ZoomGoesBackToTheBoundsTheWindowWasMadeWith) {
  TWindow* w = Add("W", TRect(5, 3, 45, 15));
  TWindow* full = Add("Full", Desktop->GetExtent());
  std::string before, afterZoom;
  std::vector<TRect> steps;
  Driver.PushAction([&] { before = Driver.Screen(); });
  Driver.PushKey(kbF5);  // the full window: nothing changes
  Driver.PushAction([&] { afterZoom = Driver.Screen(); });
  // The full window covers this one, and F5 goes to the window in front, so it must be selected
  // first.
  Driver.PushAction([&] { w->Select(); });
  Driver.PushKey(kbF5);
  Driver.PushAction([&] { steps.push_back(w->GetBounds()); });
  Driver.PushKey(kbF5);
  Driver.PushAction([&] { steps.push_back(w->GetBounds()); });
  Driver.PushCommand(cmQuit);
  App.Run();
  EXPECT_EQ(full->GetBounds(), Desktop->GetExtent());
  // Whole screens are compared, so a change in the frame or its icons would show as well as one in
  // the bounds.
  EXPECT_EQ(afterZoom, before);
  EXPECT_EQ(steps, (std::vector<TRect>{Desktop->GetExtent(), TRect(5, 3, 45, 15)}));
}

TEST_F(CoreApp, WindowZoomedWhileSqueezedUnzoomsToItsOwnSize) {
  TWindow* w = Add("W", TRect(5, 3, 45, 15));
  TRect zoomedSmall, zoomedLarge;
  // The desktop is now 60x8: the width of 40 still fits and only the height of 12 is cut.
  Driver.PushResize(60, 10);  // squeezed to 40x8
  Driver.PushKey(kbF5);
  Driver.PushAction([&] { zoomedSmall = w->GetBounds(); });
  Driver.PushResize(80, 25);
  Driver.PushAction([&] { zoomedLarge = w->GetBounds(); });
  Driver.PushKey(kbF5);
  Driver.PushCommand(cmQuit);
  App.Run();
  EXPECT_EQ(zoomedSmall, TRect(0, 0, 60, 8));
  EXPECT_EQ(zoomedLarge, TRect(0, 0, 80, 23));  // a zoomed window keeps filling the desktop
  // Had the zoom remembered the squeezed bounds, the window would come back 8 rows high instead of
  // 12.
  EXPECT_EQ(w->GetBounds(), TRect(5, 3, 45, 15));
}

// Sets up driver and application by hand, as it needs a screen of 20x6. The driver must be in
// place before Init.
TEST(SmallScreen, DialogsLargerThanTheScreenAreClippedNotFatal) {
  TMemoryDriver driver(20, 6);
  TProgram::Driver = &driver;
  TPlainApp app;
  app.Init();
  auto* d = new TDialog(TRect(0, 0, 40, 16), "Big");
  d->Options |= ofCentered;
  TScreenShot shot;
  driver.PushAction([&] { shot = Shot(driver); });
  // Esc ends the dialog's own loop; cmQuit stays queued for the app.Run that follows.
  driver.PushKey(kbEsc);
  driver.PushCommand(cmQuit);
  EXPECT_EQ(app.ExecuteDialog(d, nullptr), cmCancel);
  app.Run();
  // The 40x16 dialog does not fit the 20x4 desktop: it starts at the corner, cut off.
  ExpectScreen(shot, R"(

╔═[■]════════════ Bi
║
║
║
 F6 Next  F5 Zoom
)");
  app.Done();
  // The driver is a local variable, so the static pointer must not outlive it into the next test.
  TProgram::Driver = nullptr;
}

}  // namespace
