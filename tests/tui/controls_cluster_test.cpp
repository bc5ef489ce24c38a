/*
 * Runs a dialog with a one-row group of radio buttons, a check box and an OK button against the
 * memory driver, and checks drawing, keys, mouse and the data that comes back. Make builds the
 * dialog, then a test queues its input and screen-taking actions on Driver, and only then calls
 * Run, which works through that queue. The input must therefore end with a key that closes the
 * dialog. Results are read from Rec or from the saved shots afterwards. The last test checks the
 * layout of a cluster on its own, without a dialog.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "controls_fixture.h"
#include "support/screen.h"
#include "support/screen_colours.h"
#include "tui/controls/button.h"
#include "tui/controls/check_boxes.h"
#include "tui/controls/label.h"
#include "tui/controls/radio_buttons.h"

namespace {

// The dialog's data, laid out in the order the controls are inserted: the index of the chosen
// radio button, then the check boxes as bits.
struct TRec {
  uint16_t Where;
  uint16_t Flags;
};
// Each cluster transfers two bytes, so padding between the fields would put Flags in the wrong
// place.
static_assert(sizeof(TRec) == 4);

struct ClusterTest : ControlsTest {
  TDialog* D = nullptr;
  TRadioButtons* Radio = nullptr;
  TCheckBoxes* Check = nullptr;
  TRec Rec{0, 0};

  // 70x10 centred on the desktop: (5, 7). The radio buttons' row is screen row 9.
  void Make() {
    D = new TDialog(TRect(0, 0, 70, 10), "Where");
    D->Options |= ofCentered;
    Radio = new TRadioButtons(TRect(2, 2, 68, 3),
                              NewSItem("Directly to QUENDRAVIK BBS", NewSItem("Home BBS (on KORLA)", nullptr)));
    D->Insert(Radio);
    D->Insert(new TLabel(TRect(2, 1, 21, 2), "~S~end where:", Radio));
    Check = new TCheckBoxes(TRect(2, 4, 22, 5), std::vector<std::string>{"~P~ublic Message"});
    D->Insert(Check);
    D->Insert(new TButton(TRect(17, 6, 27, 8), "~O~K", cmOK, bfDefault));
    // Puts the focus on the radio buttons once everything is inserted; the queued arrows and Tabs
    // count on starting there.
    Radio->Select();
  }
  uint16_t Run() { return App.ExecuteDialog(D, &Rec); }
};

TEST_F(ClusterTest, OneRowClusterPutsItemsSideBySideAndShowsTheFocusedItem) {
  Make();
  // The first item's text is 26 characters, and 6 more columns go to its mark and spacing: 26 + 6
  // = 32.
  EXPECT_EQ(Radio->Column(1), 32);
  TScreenShot shot, afterTab;
  // Taken from inside the queue, because the shot must show the dialog while it is still open and
  // before Tab moves the focus.
  Driver.PushAction([&] { shot = Shot(Driver); });
  Driver.PushKey(kbTab);
  Driver.PushAction([&] { afterTab = Shot(Driver); });
  Driver.PushKey(kbEsc);
  Run();
  // The radio buttons' row and the check box's, two rows below: the chosen item of the
  // focused cluster is lit up to the next item, the check box's hot letter stands out.
  const TColourKey key{wpGrayWindow, {{'c', crClusterNormal}, {'C', crClusterSelected}, {'k', crClusterShortcut}}};
  // Starts at the radio buttons' left edge, 5 + 2 = 7, and covers rows 9 to 11, with the check box
  // in the last one.
  const TRect rows(7, 9, 67, 12);
  ExpectScreen(shot, rows, R"(
 (•) Directly to QUENDRAVIK BBS  ( ) Home BBS (on KORLA)

 [ ] Public Message
)", key, R"(
CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCcccccccccccccccccccccccccccc

ccccckcccccccccccccc)");
  ExpectColours(afterTab, rows, key, R"(
cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc

CCCCCkCCCCCCCCCCCCCC)");
}

TEST_F(ClusterTest, ArrowsMoveTheRadioChoiceAndSpaceTogglesTheBox) {
  Make();
  // The box starts ticked, so the 0 expected in Flags proves that the space reached it; Enter then
  // presses the default OK button.
  Rec = {0, 1};
  Driver.PushKey(kbRight);
  Driver.PushKey(kbTab);
  Driver.PushText(" ");
  Driver.PushKey(kbEnter);
  EXPECT_EQ(Run(), cmOK);
  EXPECT_EQ(Rec.Where, 1);
  EXPECT_EQ(Rec.Flags, 0);
}

// With two items, a second Down comes back to item 0. In the last case Tab first moves the focus
// to the check box, and Alt+H finds no item marked with that letter, so the choice stays at 0.
TEST_F(ClusterTest, KeysAroundTheRadioButtons) {
  struct {
    const char* Name;
    std::vector<TEvent> Keys;
    uint16_t Where;
  } cases[] = {
      {"Down", {TEvent::Key(kbDown)}, 1},
      {"Down wraps", {TEvent::Key(kbDown), TEvent::Key(kbDown)}, 0},
      {"Left from the first wraps to the last", {TEvent::Key(kbLeft)}, 1},
      {"hot key of an item", {TEvent::Key(kbTab), TEvent::Key(kbAltH)}, 0},  // no hot key: nothing
  };
  for (auto& c : cases) {
    Make();
    // Reset for each case, since the run before left its own result in Rec.
    Rec = {0, 0};
    for (const TEvent& e : c.Keys) Driver.PushEvent(e);
    Driver.PushKey(kbEnter);
    EXPECT_EQ(Run(), cmOK) << c.Name;
    EXPECT_EQ(Rec.Where, c.Where) << c.Name;
  }
}

TEST_F(ClusterTest, HotKeyTogglesAndFocusesTheCheckBox) {
  Make();
  TView* focused = nullptr;
  Driver.PushKey(kbAltP);
  // Saved during the run, while the check box still has the focus; Alt+S moves it away again.
  Driver.PushAction([&] { focused = D->Current; });
  Driver.PushKey(kbAltS);  // the label brings the focus back to the radio buttons
  Driver.PushAction([&] { EXPECT_EQ(D->Current, Radio); });
  Driver.PushKey(kbEnter);
  EXPECT_EQ(Run(), cmOK);
  EXPECT_EQ(focused, Check);
  EXPECT_EQ(Rec.Flags, 1);
}

TEST_F(ClusterTest, MouseClickChoosesAnItem) {
  Make();
  // Dialog at 5, cluster at 2 inside it, second item at column 32, then 3 cells into that item: x
  // = 42. Row 9 is 7 + 2.
  TPoint second{5 + 2 + 32 + 3, 9};
  Driver.PushEvent(TEvent::MouseAt(evMouseDown, second));
  Driver.PushEvent(TEvent::MouseAt(evMouseUp, second));
  // x = 13 falls on the check box's text and not on its brackets; row 11 is 7 + 4.
  TPoint box{5 + 2 + 6, 11};
  Driver.PushEvent(TEvent::MouseAt(evMouseDown, box));
  Driver.PushEvent(TEvent::MouseAt(evMouseUp, box));
  Driver.PushKey(kbEnter);
  EXPECT_EQ(Run(), cmOK);
  EXPECT_EQ(Rec.Where, 1);
  EXPECT_EQ(Rec.Flags, 1);
}

TEST(ClusterLayout, ColumnsWhenSeveralRows) {
  // Items fill each column downwards, two rows here. The tildes take no width, so "~a~a" counts as
  // 2, and a column is its widest item plus 6: 6 + 6 = 12, then 12 + 2 + 6 = 20.
  TCheckBoxes c(TRect(0, 0, 40, 2), std::vector<std::string>{"~a~a", "bbbbbb", "c", "dd", "e"});
  // Column 0: items 0,1 (widest 6); column 1 at 12: items 2,3 (widest 2); column 2 at 20.
  EXPECT_EQ(c.Column(0), 0);
  EXPECT_EQ(c.Column(1), 0);
  EXPECT_EQ(c.Column(2), 12);
  EXPECT_EQ(c.Column(3), 12);
  EXPECT_EQ(c.Column(4), 20);
  EXPECT_EQ(c.Row(3), 1);
  EXPECT_EQ(c.FindSel({13, 1}), 3);
  EXPECT_EQ(c.FindSel({21, 0}), 4);
  // This cell would belong to item 5, but the last item is 4, so nothing is hit.
  EXPECT_EQ(c.FindSel({21, 1}), -1);
  EXPECT_EQ(c.DataSize(), 2u);
}

}  // namespace
