/*
 * Keeps Focused, TopItem and Range in step and mirrors them in the scroll bars. Keys, wheel, mouse
 * and scroll bar messages all lead to FocusItemNum, which clamps the item and calls the virtual
 * FocusItem; that one scrolls, updates the bars and redraws. Items run down a column and continue
 * at the top of the next, so one column is Size.Y items.
 */
#include "tui/dialogs/list_viewer.h"

#include <algorithm>

#include "tui/controls/scroll_bar.h"
#include "tui/group.h"

namespace {
constexpr uint8_t chDivider = 0xB3;
}

TListViewer::TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar,
                         TScrollBar* vScrollBar)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), NumCols(std::max(1, numCols)) {
  Options |= ofFirstClick | ofSelectable;
  EventMask |= evBroadcast | evMouseWheel;
  UpdateScrollBars();
}

// Includes the divider cell; the last column has none, hence the + 1. With Size.X = 41 and two
// columns the width is 21: 20 cells, a divider at 20, then 20 cells from 21.
int TListViewer::ColumnWidth() const { return Size.X / NumCols + 1; }

void TListViewer::UpdateScrollBars() {
  int last = std::max(0, Range - 1);
  if (VScrollBar) {
    // A single column pages by one row less than its height, so a row of context stays visible.
    int page = NumCols == 1 ? std::max(1, Size.Y - 1) : std::max(1, PageItems());
    VScrollBar->SetParams(Focused, 0, last, page, 1);
  }
  // In a multi-column list, an arrow click on the horizontal bar moves by Size.Y, one whole
  // column.
  if (HScrollBar && NumCols > 1)
    HScrollBar->SetParams(Focused, 0, last, std::max(1, PageItems()), std::max(1, Size.Y));
}

void TListViewer::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  UpdateScrollBars();
  // Focusing the same item again scrolls it back into the resized view.
  if (Range > 0) FocusItem(Focused);
}

void TListViewer::SetRange(int range) {
  Range = std::max(0, range);
  // Focused is clamped before TopItem, which depends on it: shrinking to 4 items with Focused 8
  // and TopItem 6 makes both 3.
  if (Focused >= Range) Focused = std::max(0, Range - 1);
  if (TopItem > Focused) TopItem = Focused;
  UpdateScrollBars();
  DrawView();
}

void TListViewer::FocusItem(int item) {
  Focused = item;
  // A view without height has nothing to scroll, and item % Size.Y would divide by zero.
  if (Size.Y > 0) {
    if (NumCols == 1) {
      if (item < TopItem) TopItem = item;
      else if (item >= TopItem + Size.Y) TopItem = item - Size.Y + 1;
    } else {
      // TopItem moves by whole columns. With Size.Y = 10, two columns and TopItem 0, item 25 has
      // colStart 20, so TopItem becomes 10 and the item appears in the right column.
      int colStart = item - item % Size.Y;
      if (item < TopItem) TopItem = colStart;
      else if (item >= TopItem + PageItems()) TopItem = colStart - (NumCols - 1) * Size.Y;
    }
    TopItem = std::max(0, TopItem);
  }
  if (VScrollBar) VScrollBar->SetValue(item);
  if (HScrollBar && NumCols > 1) HScrollBar->SetValue(item);
  DrawView();
}

void TListViewer::FocusItemNum(int item) {
  if (Range <= 0) return;
  item = std::clamp(item, 0, Range - 1);
  // Skipping an unchanged item avoids repeated focus broadcasts and ends the round trip when a
  // scroll bar reports the value just set by FocusItem.
  if (item != Focused) FocusItem(item);
}

std::string TListViewer::GetText(int, int) { return {}; }
bool TListViewer::IsSelected(int item) { return item == Focused; }

void TListViewer::SelectItem(int item) {
  Message(Owner, evBroadcast, cmListItemSelected, this);
  (void)item;
}

int TListViewer::ItemAt(TPoint local) const {
  if (local.X < 0 || local.Y < 0 || local.X >= Size.X || local.Y >= Size.Y) return -1;
  // A click on a divider counts for the column to its left. The min keeps the column within
  // NumCols.
  int col = std::min(NumCols - 1, local.X / ColumnWidth());
  return TopItem + col * Size.Y + local.Y;
}

void TListViewer::Draw() {
  // When the list is not active, the focused item falls through to IsSelected, which by default
  // gives it the selected colour.
  bool active = (State & (sfSelected | sfActive)) == (sfSelected | sfActive) ||
                (State & sfFocused);
  TAttr normal = GetColor(crListNormal), focusedAttr = GetColor(crListFocused),
        selected = GetColor(crListSelected), divider = GetColor(crListDivider);
  int colWidth = ColumnWidth();
  for (int y = 0; y < Size.Y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', normal, Size.X);
    for (int col = 0; col < NumCols; ++col) {
      int item = TopItem + col * Size.Y + y;
      int x = col * colWidth;
      // The last column takes the remaining width; the others leave a cell for the divider.
      int w = col == NumCols - 1 ? Size.X - x : colWidth - 1;
      if (w <= 0) continue;
      TAttr attr = normal;
      if (item < Range) {
        if (active && item == Focused) attr = focusedAttr;
        else if (IsSelected(item)) attr = selected;
        b.MoveChar(x, ' ', attr, w);
        std::string text = GetText(item, std::max(0, w - 1));
        // Cuts again in case a descendant's GetText returns more than it was asked for.
        if (static_cast<int>(text.size()) > w - 1) text.resize(static_cast<size_t>(std::max(0, w - 1)));
        b.MoveStr(x + 1, text, attr);
        if (item == Focused) Cursor = {x + 1, y};
      } else if (item == 0 && Range == 0) {
        b.MoveStr(x + 1, "<empty>", normal);
      }
      if (col < NumCols - 1) b.MoveChar(x + colWidth - 1, chDivider, divider, 1);
    }
    WriteLine(0, y, Size.X, 1, b);
  }
}

void TListViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseDown) {
    if (Range <= 0) { ClearEvent(event); return; }
    bool doubleClick = event.Mouse.EventFlags & meDoubleClick;
    int first = ItemAt(MakeLocal(event.Mouse.Where));
    // Checked here because FocusItemNum would clamp a click below the last item onto that item.
    if (first >= 0 && first < Range) FocusItemNum(first);
    // The loop overwrites event, which is why doubleClick and first were saved before it. Dragging
    // above or below the view moves the focus one item per event, and evMouseAuto repeats this
    // while the mouse is held still.
    while (MouseEvent(event, evMouseMove | evMouseAuto)) {
      TPoint m = MakeLocal(event.Mouse.Where);
      if (m.Y < 0) FocusItemNum(Focused - 1);
      else if (m.Y >= Size.Y) FocusItemNum(Focused + 1);
      else if (int item = ItemAt(m); item >= 0) FocusItemNum(std::min(item, Range - 1));
    }
    // A double click selects just when the focus is still on the item first pressed, so dragging
    // away cancels it.
    if (doubleClick && first >= 0 && first < Range && first == Focused) SelectItem(Focused);
    ClearEvent(event);
  } else if (event.What == evMouseWheel) {
    // The wheel moves three rows, or a whole column when there are several.
    int step = NumCols > 1 ? Size.Y : 3;
    if (event.Mouse.Wheel == mwUp) FocusItemNum(Focused - step);
    else if (event.Mouse.Wheel == mwDown) FocusItemNum(Focused + step);
    ClearEvent(event);
  } else if (event.What == evKeyDown) {
    if (event.KeyDown.KeyCode == ' ' && Range > 0) {
      SelectItem(Focused);
      ClearEvent(event);
      return;
    }
    uint16_t key = event.KeyDown.KeyCode;
    // Page keys with Ctrl held are mapped to the codes that jump to the ends of the list.
    if (event.KeyDown.ControlKeyState & kbCtrlShift) {
      if (key == kbPgUp) key = kbCtrlPgUp;
      else if (key == kbPgDn) key = kbCtrlPgDn;
    }
    int item = Focused;
    int page = NumCols == 1 ? Size.Y : PageItems();
    switch (key) {
      case kbUp: item = Focused - 1; break;
      case kbDown: item = Focused + 1; break;
      // With a single column, Left and Right return without clearing the event, so other views can
      // still use them.
      case kbLeft: if (NumCols == 1) return; item = Focused - Size.Y; break;
      case kbRight: if (NumCols == 1) return; item = Focused + Size.Y; break;
      case kbPgUp: item = Focused - page; break;
      case kbPgDn: item = Focused + page; break;
      case kbHome: item = TopItem; break;
      // Home and End stay within the visible page. The target may lie past the last item;
      // FocusItemNum clamps it.
      case kbEnd: item = TopItem + PageItems() - 1; break;
      case kbCtrlPgUp: item = 0; break;
      case kbCtrlPgDn: item = Range - 1; break;
      default: return;
    }
    FocusItemNum(item);
    ClearEvent(event);
  } else if (event.What == evBroadcast) {
    if (!(Options & ofSelectable)) return;
    // InfoPtr may be something else for other broadcasts, so the pointer is merely compared until
    // it equals one of the linked bars.
    auto* bar = static_cast<TScrollBar*>(event.Message.InfoPtr);
    if (event.Message.Command == cmScrollBarClicked && bar &&
        (bar == VScrollBar || bar == HScrollBar)) {
      Focus();
    } else if (event.Message.Command == cmScrollBarChanged && bar &&
               (bar == VScrollBar || (bar == HScrollBar && NumCols > 1))) {
      FocusItemNum(bar->Value);
    }
  }
}
