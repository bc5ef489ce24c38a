// The screen state outlives the static views whose destructors reach it after main returns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tui/screen.h"
#include "tui/views.h"

namespace {

// Built before the framework's statics are (this file is linked ahead of the library), so
// destroyed after them, as a program's static application and windows are.
struct TLastingView : TView {
  TLastingView() : TView(TRect(0, 0, 1, 1)) {}
  ~TLastingView() override {
    if (!Armed) return;
    // A view closing down may still ask to be drawn; ~TView then forgets it.
    TScreen::Dirty = false;
    TScreen::RequestDraw(this);
    bool intact = TScreen::Cells.size() == 16 && TScreen::Row(0)[0] == Marker &&
                  TScreen::Row(3)[3] == Marker && TScreen::DirtyViews.size() == 1;
    if (!intact) {
      std::fputs("screen state gone before a static view's destructor\n", stderr);
      _exit(3);
    }
  }
  bool Armed = false;
  static constexpr TScreenCell Marker{'Q', 0x1E};
};

TLastingView lastingView;

TEST(ScreenLifetime, StaticViewsStillReachTheScreenAfterMain) {
  EXPECT_EXIT(
      {
        TScreen::Resize(4, 4);
        TScreen::Row(0)[0] = TScreen::Row(3)[3] = TLastingView::Marker;
        // The list of views to draw gets storage of its own, which an early end would free.
        TScreen::Dirty = false;
        TView other(TRect(0, 0, 1, 1));
        TScreen::RequestDraw(&other);
        TScreen::Forget(&other);
        lastingView.Armed = true;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
