/*
 * Checks list boxes at two levels. The key tests put a list in a bare group and hand it events
 * directly, then read its focus and its first visible item. The mouse tests run a whole dialog on
 * the memory driver, with clicks queued beforehand and looks queued between them. The last test
 * feeds a TFileList single letters and follows its search by typed prefix.
 */
#include <gtest/gtest.h>

#include "program_fixture.h"
#include "support/screen.h"
#include "support/screen_colours.h"

#include <string>
#include <vector>

#include "tui/controls/scroll_bar.h"
#include "tui/dialogs/file_list.h"
#include "tui/dialogs/list_box.h"
#include "tui/driver/memory_driver.h"
#include "tui/group.h"
#include "tui/program.h"

namespace {

std::vector<std::string> Items(int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back("item" + std::to_string(i));
  return v;
}

// One key press: the item focused beforehand, the key and its shift state, then the focused item
// and the first visible item expected afterwards.
struct KeyCase {
  int Start;
  uint16_t Key;
  uint16_t Shift;
  int Focused;
  int Top;
};

// Builds a new group, bar and box for each case, so no scroll position carries over. The box has
// five rows.
void RunKeyCases(int cols, int count, const std::vector<KeyCase>& cases) {
  for (const auto& c : cases) {
    TGroup g(TRect(0, 0, 40, 10));
    auto* bar = new TScrollBar(TRect(20, 0, 21, 5));
    g.Insert(bar);
    auto* box = new TListBox(TRect(0, 0, 20, 5), cols, bar);
    g.Insert(box);
    box->NewList(Items(count));
    // Scrolls no further than needed to show the item: in one column, item 10 leaves items 6 to 10
    // visible. The expected tops depend on this.
    box->FocusItemNum(c.Start);
    TEvent e = TEvent::Key(c.Key, c.Shift);
    box->HandleEvent(e);
    EXPECT_EQ(box->Focused, c.Focused) << "cols " << cols << " start " << c.Start << " key " << std::hex << c.Key;
    EXPECT_EQ(box->TopItem, c.Top) << "cols " << cols << " start " << c.Start << " key " << std::hex << c.Key;
    // The bar follows the focused item, not the first visible one.
    EXPECT_EQ(bar->Value, box->Focused);
  }
}

// A page is five items, and a move past either end stops there: PgDn from 98 gives 99, not 103.
// Home and End stay within the visible rows, so Home from 10 goes to 6, the top at that moment.
TEST(FileDlgList, KeysMoveTheFocusInOneColumn) {
  RunKeyCases(1, 100, {
      {0, kbDown, 0, 1, 0},       {0, kbUp, 0, 0, 0},          {99, kbDown, 0, 99, 95},
      {0, kbPgDn, 0, 5, 1},       {50, kbPgUp, 0, 45, 45},     {0, kbEnd, 0, 4, 0},
      {10, kbHome, 0, 6, 6},      {0, kbCtrlPgDn, 0, 99, 95},  {50, kbCtrlPgUp, 0, 0, 0},
      {0, kbPgDn, kbCtrlShift, 99, 95}, {98, kbPgDn, 0, 99, 95},
  });
}

// Left and Right move by one column, five items, and a page is ten. The top moves by whole
// columns: Down from 9 goes to 10 and shows items 5 to 14. Left from 3 would give -2 and stops at
// 0.
TEST(FileDlgList, KeysMoveTheFocusAcrossColumns) {
  // Two columns of five rows: items 0-4 left, 5-9 right.
  RunKeyCases(2, 30, {
      {0, kbRight, 0, 5, 0},  {7, kbLeft, 0, 2, 0},   {0, kbPgDn, 0, 10, 5},
      {0, kbEnd, 0, 9, 0},    {9, kbDown, 0, 10, 5},  {0, kbCtrlPgDn, 0, 29, 20},
      {3, kbLeft, 0, 0, 0},
  });
}

TEST(FileDlgList, ScrollBarMovesTheFocusAndEmptyListIsQuiet) {
  TGroup g(TRect(0, 0, 40, 10));
  auto* bar = new TScrollBar(TRect(20, 0, 21, 5));
  g.Insert(bar);
  auto* box = new TListBox(TRect(0, 0, 20, 5), 1, bar);
  g.Insert(box);
  box->NewList(Items(50));
  // The bar runs over item numbers, so fifty items end at 49.
  EXPECT_EQ(bar->Max, 49);
  bar->SetValue(30);
  EXPECT_EQ(box->Focused, 30);
  // Item 30 sits on the last of the five rows: 30 - 4 = 26.
  EXPECT_EQ(box->TopItem, 26);

  // With no items the focus must rest at 0, and asking for the text of item 0 must give an empty
  // string.
  box->NewList({});
  TEvent e = TEvent::Key(kbDown);
  box->HandleEvent(e);
  EXPECT_EQ(box->Focused, 0);
  EXPECT_EQ(box->Range, 0);
  EXPECT_EQ(box->GetText(0, 10), "");
}

// Mouse handling needs the program's event loop (a click is tracked until release).
class TRecorder : public TView {
 public:
  // Takes no room on the screen. It has to add broadcasts to its event mask to be sent them.
  explicit TRecorder(int* selected) : TView(TRect(0, 0, 0, 0)), Selected(selected) {
    EventMask |= evBroadcast;
  }
  void HandleEvent(TEvent& event) override {
    if (event.What == evBroadcast && event.Message.Command == cmListItemSelected) ++*Selected;
  }
  // Not owned; the counter belongs to the fixture and must outlive this view.
  int* Selected;
};

// A dialog holding a list of forty items and a recorder beside it that counts selections.
struct FileDlgListMouse : AppFixture<> {
  TDialog* Dialog = nullptr;
  TListBox* Box = nullptr;
  int Selected = 0;
  void SetUp() override {
    AppFixture::SetUp();
    Dialog = new TDialog(TRect(0, 0, 30, 12), "List");
    Box = new TListBox(TRect(2, 2, 26, 8), 2, nullptr);  // two columns of six rows
    Dialog->Insert(Box);
    Dialog->Insert(new TRecorder(&Selected));
    Box->NewList(Items(40));
    Box->Select();
  }
  // The dialog runs at the desktop's top-left corner.
  TPoint ScreenOf(int x, int y) { return Desktop->Origin + Box->Origin + TPoint{x, y}; }
  void Click(int x, int y, bool doubleClick = false) {
    TEvent down = TEvent::MouseAt(evMouseDown, ScreenOf(x, y));
    if (doubleClick) down.Mouse.EventFlags = meDoubleClick;
    Driver.PushEvent(down);
    Driver.PushEvent(TEvent::MouseAt(evMouseUp, ScreenOf(x, y), 0));
  }
};

TEST_F(FileDlgListMouse, ClickFocusesDoubleClickSelectsWheelScrolls) {
  std::vector<int> seen;
  TScreenShot afterClicks;
  // Queues a look, so the focus is read after the events queued before it and not at the time of
  // this call.
  auto record = [&] { Driver.PushAction([&] { seen.push_back(Box->Focused); }); };
  Click(1, 3);  // left column, row 3
  record();
  Click(14, 1);  // right column, row 1: item 6 + 1
  record();
  Driver.PushAction([&] { afterClicks = Shot(Driver); });
  TEvent wheel = TEvent::MouseAt(evMouseWheel, ScreenOf(1, 1), 0);
  wheel.Mouse.Wheel = mwDown;
  // The focus moves along with the view: 7 + 6 = 13.
  Driver.PushEvent(wheel);  // one column on
  record();
  Click(1, 0, true);
  // Selecting an item does not close this dialog, so Esc has to.
  Driver.PushKey(kbEsc);
  App.ExecuteDialog(Dialog, nullptr);
  EXPECT_EQ(seen, (std::vector<int>{3, 7, 13}));
  // The box at screen (2, 3): the clicked item is lit across its column.
  const TColourKey key{wpGrayWindow, {{'v', crListNormal}, {'V', crListFocused}, {'y', crListDivider}}};
  ExpectScreen(afterClicks, TRect(2, 3, 26, 9), R"(
 item0      │ item6
 item1      │ item7
 item2      │ item8
 item3      │ item9
 item4      │ item10
 item5      │ item11)", key, R"(
vvvvvvvvvvvvyvvvvvvvvvvv
vvvvvvvvvvvvyVVVVVVVVVVV
vvvvvvvvvvvvyvvvvvvvvvvv
vvvvvvvvvvvvyvvvvvvvvvvv
vvvvvvvvvvvvyvvvvvvvvvvv
vvvvvvvvvvvvyvvvvvvvvvvv)");
  // Only the double click counts as a selection; the two single clicks just moved the focus.
  EXPECT_EQ(Selected, 1);
}

}  // namespace

namespace {

// The typed prefix grows by a letter while some name still starts with it, whatever the case. A
// letter that matches nothing is dropped, so Back after 'x' shortens "band" to "ban". Down and Esc
// clear the prefix; otherwise 'c' would search for "banc" and '.' for "c.".
TEST(FileDlgList, TypedLettersJumpToTheFirstMatchingName) {
  TGroup g(TRect(0, 0, 40, 10));
  auto* list = new TFileList(TRect(0, 0, 30, 5), nullptr);
  g.Insert(list);
  std::vector<TSearchRec> recs;
  for (const char* n : {"apple.kor", "Banana.kor", "band.kor", "cherry.kor"}) recs.push_back({n});
  // The flag marks a directory, which is why its text below gains a slash.
  recs.push_back({"..", true});
  list->NewList(recs);
  struct Step { uint16_t Key; int Focused; };
  const Step steps[] = {
      {'b', 1}, {'a', 1}, {'n', 1}, {'d', 2},  // "band" after "ban"
      {'x', 2},                                // no name starts with "bandx": stays
      {kbBack, 1},                             // back to "ban"
      {kbDown, 2},                             // a move ends the search
      {'c', 3}, {kbEsc, 3}, {'.', 4},
  };
  for (const auto& s : steps) {
    TEvent e = TEvent::Key(s.Key);
    list->HandleEvent(e);
    EXPECT_EQ(list->Focused, s.Focused) << "key " << std::hex << s.Key;
  }
  EXPECT_EQ(list->GetText(4, 20), "../");
}

}  // namespace
