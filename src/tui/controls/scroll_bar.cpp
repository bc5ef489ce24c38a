/*
 * Maps a value between Min and Max to a thumb position and back, and turns mouse input into value
 * changes. Arrows, page areas, thumb and wheel all go through SetValue to SetParams, which clamps
 * the value and broadcasts only when it moved. Drawing and hit testing share ThumbPos, so they
 * agree on where the thumb is.
 */
#include "tui/controls/scroll_bar.h"

#include <algorithm>
#include <cstdint>

#include "tui/group.h"

namespace {
// CP437: up, down, left, right arrows; page track; thumb.
constexpr uint8_t chUp = 0x1E, chDown = 0x1F, chLeft = 0x11, chRight = 0x10, chPage = 0xB1,
                  chThumb = 0xFE;
}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  GrowMode = Vertical() ? (gfGrowLoX | gfGrowHiX | gfGrowHiY) : (gfGrowLoY | gfGrowHiX | gfGrowHiY);
  EventMask |= evMouseWheel;
}

int TScrollBar::ThumbPos() const {
  int track = Length() - 3;  // positions the thumb can take, minus one
  if (track <= 0 || Max <= Min) return 1;
  // 64-bit: a range of a billion lines times the track length does not fit in an int.
  int64_t range = int64_t{Max} - Min;
  int64_t num = (int64_t{Value} - Min) * track;
  // Half the range is added to round to the nearest cell: length 12, range 0 to 100 and value 50
  // give (450 + 50) / 100 = 5, so the thumb is at 6.
  return 1 + static_cast<int>((num + range / 2) / range);
}

void TScrollBar::Draw() {
  int len = Length();
  if (len <= 0) return;
  TDrawBuffer b;
  TAttr page = GetColor(crScrollBarPage), controls = GetColor(crScrollBarControls);
  b.MoveChar(0, chPage, page, len);
  b.MoveChar(0, Vertical() ? chUp : chLeft, controls, 1);
  if (len > 1) b.MoveChar(len - 1, Vertical() ? chDown : chRight, controls, 1);
  if (len > 2) b.MoveChar(ThumbPos(), chThumb, controls, 1);
  if (Vertical()) {
    TDrawBuffer cell;
    for (int y = 0; y < len; ++y) {
      // The bar is composed as one row, so a vertical one is written cell by cell.
      cell[0] = b[y];
      WriteBuf(0, y, 1, 1, cell);
    }
  } else {
    WriteBuf(0, 0, len, 1, b);
  }
}

void TScrollBar::ScrollDraw() { Message(Owner, evBroadcast, cmScrollBarChanged, this); }

int TScrollBar::ScrollStep(int part) {
  // Bit 1 tells page from arrow and bit 0 the direction. Vertical codes are 4 higher and keep
  // these bits: sbPageUp = 6 gives -PgStep.
  int step = (part & 2) ? PgStep : ArStep;
  return (part & 1) ? step : -step;
}

void TScrollBar::SetParams(int value, int min, int max, int pgStep, int arStep) {
  if (max < min) max = min;
  value = std::clamp(value, min, max);
  bool moved = value != Value;
  if (moved || min != Min || max != Max) DrawView();
  Value = value;
  Min = min;
  Max = max;
  PgStep = pgStep;
  ArStep = arStep;
  // Sent after all fields are stored, so a receiver that reads the bar finds the new state.
  if (moved) ScrollDraw();
}

int TScrollBar::GetPartCode(TPoint local) const {
  if (!GetExtent().Contains(local)) return -1;
  int at = Vertical() ? local.Y : local.X;
  int len = Length();
  int part;
  if (at == 0) part = sbLeftArrow;
  else if (at == len - 1) part = sbRightArrow;
  else if (at == ThumbPos()) return sbIndicator;
  else part = at < ThumbPos() ? sbPageLeft : sbPageRight;
  return Vertical() ? part + 4 : part;
}

void TScrollBar::DragThumb(TEvent& event) {
  int track = Length() - 3;
  do {
    TPoint m = MakeLocal(event.Mouse.Where);
    int at = std::clamp(Vertical() ? m.Y : m.X, 1, std::max(1, Length() - 2));
    // Reverses ThumbPos: with length 12 and range 0 to 100, cell 6 gives (500 + 4) / 9 = 56, which
    // maps back to cell 6. Without a track the division would be by zero.
    if (track > 0)
      SetValue(static_cast<int>(Min + ((at - 1) * (int64_t{Max} - Min) + track / 2) / track));
  } while (MouseEvent(event, evMouseMove));
}

void TScrollBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseWheel) {
    int step = event.Mouse.Wheel == mwUp ? -ArStep : event.Mouse.Wheel == mwDown ? ArStep : 0;
    if (step) SetValue(Value + 3 * step);
    ClearEvent(event);
  } else if (event.What == evMouseDown) {
    Message(Owner, evBroadcast, cmScrollBarClicked, this);
    int clicked = GetPartCode(MakeLocal(event.Mouse.Where));
    if (clicked == sbIndicator) {
      DragThumb(event);
    } else if (clicked >= 0) {
      do {
        // Stepping pauses while the pointer is off the pressed part, and also once the thumb has
        // arrived under it.
        if (GetPartCode(MakeLocal(event.Mouse.Where)) == clicked)
          SetValue(Value + ScrollStep(clicked));
      } while (MouseEvent(event, evMouseAuto));
    }
    ClearEvent(event);
  }
}
