/*
 * Lays out a group of labelled items in columns and moves a selection among them by mouse, arrows
 * and hot keys. Column, Row and FindSel share one geometry, so drawing and hit testing agree.
 * HandleEvent changes Sel and then calls the virtual Press and MovedTo, through which a subclass
 * updates Value; DrawMultiBox asks MultiMark and ButtonState how each item looks.
 */
#include "tui/controls/cluster.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "tui/group.h"

TSItem* NewSItem(std::string_view Text, TSItem* Next) { return new TSItem{std::string(Text), Next}; }

namespace {
// Empties and frees the chain, so its nodes must come from new, as those of NewSItem do; Next is
// read before the node is deleted.
std::vector<std::string> TakeItems(TSItem* P) {
  std::vector<std::string> v;
  while (P) {
    v.push_back(std::move(P->Value));
    TSItem* next = P->Next;
    delete P;
    P = next;
  }
  return v;
}

uint16_t CtrlToArrow(uint16_t K) {
  switch (K) {
    case kbCtrlS: return kbLeft;
    case kbCtrlD: return kbRight;
    case kbCtrlE: return kbUp;
    case kbCtrlX: return kbDown;
    default: return K;
  }
}
}  // namespace

TCluster::TCluster(const TRect& Bounds, std::vector<std::string> Items)
    : TView(Bounds), Strings(std::move(Items)) {
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  State |= sfCursorVis;
  // Column 2 is the mark cell inside the five-cell icon.
  Cursor = {2, 0};
}

TCluster::TCluster(const TRect& Bounds, TSItem* Items) : TCluster(Bounds, TakeItems(Items)) {}

size_t TCluster::DataSize() { return sizeof(uint16_t); }
void TCluster::GetData(void* Rec) { std::memcpy(Rec, &Value, sizeof Value); }
void TCluster::SetData(const void* Rec) {
  std::memcpy(&Value, Rec, sizeof Value);
  DrawView();
}

bool TCluster::Mark(int) { return false; }
// The result indexes the marker string in DrawMultiBox; a two-state subclass need override only
// Mark.
uint8_t TCluster::MultiMark(int Item) { return Mark(Item) ? 1 : 0; }
void TCluster::Press(int) {}
void TCluster::MovedTo(int) {}
bool TCluster::ButtonState(int Item) { return Item >= 0 && Item < static_cast<int>(Strings.size()); }

void TCluster::SetState(uint16_t State, bool Enable) {
  TView::SetState(State, Enable);
  if (State & (sfSelected | sfFocused)) DrawView();
}

// Adds up the widest text of each earlier column plus 6 cells, five for the icon and one as a gap.
// With two rows and text widths 3, 5 and 4, item 2 starts at 5 + 6 = 11. The start value -6
// cancels the first addition.
int TCluster::Column(int Item) const {
  int rows = std::max(1, Size.Y);
  if (Item < rows) return 0;
  int width = 0, col = -6, l = 0;
  for (int i = 0; i <= Item; ++i) {
    if (i % rows == 0) {
      col += width + 6;
      width = 0;
    }
    if (i < static_cast<int>(Strings.size())) l = CStrLen(Strings[static_cast<size_t>(i)]);
    width = std::max(width, l);
  }
  return col;
}

int TCluster::Row(int Item) const { return Item % std::max(1, Size.Y); }

int TCluster::FindSel(TPoint P) const {
  if (!GetExtent().Contains(P) || Strings.empty()) return -1;
  int rows = std::max(1, Size.Y);
  // Steps right while the next column starts at or before P.X, so the gap after an item still
  // belongs to it; i is the top item of the column.
  int i = 0;
  while (i + rows < static_cast<int>(Strings.size()) && P.X >= Column(i + rows)) i += rows;
  int s = i + P.Y;
  return s < static_cast<int>(Strings.size()) ? s : -1;
}

void TCluster::DrawBox(std::string_view Icon, char Marker) {
  // Index 0 is the unmarked character and 1 the marked one, matching MultiMark.
  char m[2] = {' ', Marker};
  DrawMultiBox(Icon, std::string_view(m, 2));
}

void TCluster::DrawMultiBox(std::string_view Icon, std::string_view Marker) {
  TAttr norm = GetColor(crClusterNormal), sel = GetColor(crClusterSelected);
  TAttr hot = GetColor(crClusterShortcut), dis = GetColor(crClusterDisabled);
  int count = static_cast<int>(Strings.size());
  int rows = std::max(1, Size.Y);
  for (int y = 0; y < Size.Y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', norm, Size.X);
    // One screen row holds items y, y + rows, y + 2 * rows and so on, so they all go into one
    // buffer.
    for (int cur = y; cur < count; cur += rows) {
      int col = Column(cur);
      if (col >= Size.X || col + CStrLen(Strings[static_cast<size_t>(cur)]) + 5 >= MaxViewWidth) continue;
      TAttr color = norm, hotColor = hot;
      if (!ButtonState(cur) || (State & sfDisabled)) color = hotColor = dis;
      else if (cur == Sel && (State & sfFocused)) color = sel;
      // The colour runs up to the next column, or to the view's edge, so the selected item shows
      // as a full-width bar.
      int next = cur + rows < count ? Column(cur + rows) : Size.X;
      b.MoveChar(col, ' ', color, std::max(0, next - col));
      b.MoveStr(col, Icon, color);
      uint8_t mm = MultiMark(cur);
      if (mm < Marker.size()) b.PutChar(col + 2, static_cast<uint8_t>(Marker[mm]));
      b.MoveCStr(col + 5, Strings[static_cast<size_t>(cur)], color, hotColor);
    }
    WriteLine(0, y, Size.X, 1, b);
  }
  // With no items, Sel 0 still passes and puts the cursor at column 2 of the first row.
  if (Sel >= 0 && Sel < std::max(1, count)) Cursor = {Column(Sel) + 2, Row(Sel)};
}

void TCluster::MoveSel(int Tries, int S) {
  // The search loops in HandleEvent leave with Tries one above the item count when they found no
  // enabled item; Sel then stays as it is.
  if (Tries <= static_cast<int>(Strings.size())) {
    Sel = S;
    MovedTo(Sel);
    DrawView();
  }
}

void TCluster::HandleEvent(TEvent& Event) {
  TView::HandleEvent(Event);
  if (!(Options & ofSelectable)) return;
  int count = static_cast<int>(Strings.size());
  if (count == 0) return;
  int rows = std::max(1, Size.Y);
  if (Event.What == evMouseDown) {
    int i = FindSel(MakeLocal(Event.Mouse.Where));
    if (i != -1 && ButtonState(i)) Sel = i;
    DrawView();
    do {
    } while (MouseEvent(Event, evMouseMove));
    // The press happens on release, and only over the selected item, so dragging off it cancels.
    if (FindSel(MakeLocal(Event.Mouse.Where)) == Sel && ButtonState(Sel)) {
      Press(Sel);
      DrawView();
    }
    ClearEvent(Event);
    return;
  }
  if (Event.What != evKeyDown) return;
  if (Event.KeyDown.ControlKeyState & kbPaste) return;  // pasted text presses nothing
  bool focused = State & sfFocused;
  int s = Sel;
  int tries = 0;
  switch (CtrlToArrow(Event.KeyDown.KeyCode)) {
    case kbUp:
      // Without focus the key is left uncleared for other views.
      if (!focused) return;
      do {
        ++tries;
        if (--s < 0) s = count - 1;
      } while (!ButtonState(s) && tries <= count);
      MoveSel(tries, s);
      ClearEvent(Event);
      return;
    case kbDown:
      if (!focused) return;
      do {
        ++tries;
        if (++s >= count) s = 0;
      } while (!ButtonState(s) && tries <= count);
      MoveSel(tries, s);
      ClearEvent(Event);
      return;
    case kbRight:
      if (!focused) return;
      do {
        ++tries;
        s += rows;
        if (s >= count) {
          // Past the last column it goes on at the start of the next row: with five items in two
          // rows, Right from item 4 gives s = 6, then 7 % 2 = 1.
          s = (s + 1) % rows;
          if (s >= count) s = 0;
        }
      } while (!ButtonState(s) && tries <= count);
      MoveSel(tries, s);
      ClearEvent(Event);
      return;
    case kbLeft:
      if (!focused) return;
      do {
        ++tries;
        if (s > 0) {
          s -= rows;
          if (s < 0) {
            // Wraps to the end of the row above: with five items in two rows, Left from item 1
            // gives s = -1, then 3 * 2 - 1 - 1 = 4. A place missing from a short last column falls
            // back to the last item.
            s = ((count + rows - 1) / rows) * rows + s - 1;
            if (s >= count) s = count - 1;
          }
        } else {
          s = count - 1;
        }
      } while (!ButtonState(s) && tries <= count);
      MoveSel(tries, s);
      ClearEvent(Event);
      return;
    default:
      break;
  }
  for (int i = 0; i < count; ++i) {
    char c = HotKey(Strings[static_cast<size_t>(i)]);
    if (c == 0) continue;
    if (Event.KeyDown.KeyCode == GetAltCode(c) ||
        (((Owner && Owner->Phase == phPostProcess) || focused) &&
         std::toupper(Event.KeyDown.CharCode()) == c)) {
      // A disabled match ends the search but leaves the event alone; if Focus refuses, the key is
      // used up and nothing is pressed.
      if (ButtonState(i) && !(State & sfDisabled)) {
        if (Focus()) {
          Sel = i;
          MovedTo(Sel);
          Press(Sel);
          DrawView();
        }
        ClearEvent(Event);
      }
      return;
    }
  }
  if (Event.KeyDown.CharCode() == ' ' && focused) {
    Press(Sel);
    DrawView();
    ClearEvent(Event);
  }
}
