/*
 * Edits one line of text that scrolls sideways, with a selection and an optional validator. For a
 * key, HandleEvent saves the state, changes Data, CurPos and the selection, lets CheckValid or
 * CheckDeletion accept the result or put the saved state back, and then scrolls the cursor into
 * view. Pasted text goes through the same path one character at a time. GetData and SetData
 * exchange the text as a length-prefixed record unless the validator transfers it itself.
 */
#include "tui/controls/input_line.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint8_t kRightArrow = 0x10, kLeftArrow = 0x11;  // CP437 triangles

// WordStar-style control keys as the cursor keys they stand for.
uint16_t CtrlToArrow(uint16_t k) {
  switch (k) {
    case kbCtrlS: return kbLeft;
    case kbCtrlD: return kbRight;
    case kbCtrlA: return kbHome;
    case kbCtrlF: return kbEnd;
    case kbCtrlG: return kbDel;
    case kbCtrlV: return kbIns;
    case kbCtrlH: return kbBack;
    default: return k;
  }
}

// The keys that extend the selection when Shift is held.
bool IsPadKey(uint16_t k) {
  switch (k) {
    case kbLeft: case kbRight: case kbHome: case kbEnd: return true;
    default: return false;
  }
}
}  // namespace

// 255 is the ceiling because GetData stores the length in a single byte.
TInputLine::TInputLine(const TRect& bounds, int maxLen, TValidator* validator)
    : TView(bounds), MaxLen(std::clamp(maxLen, 0, 255)), Validator(validator) {
  State |= sfCursorVis;
  Options |= ofSelectable | ofFirstClick;
}

// The line owns its validator, which must therefore come from new.
TInputLine::~TInputLine() { delete Validator; }

bool TInputLine::CanScroll(int delta) const {
  if (delta < 0) return FirstPos > 0;
  // Two cells are kept for the arrows: a view 10 wide shows 8 characters, so 8 from FirstPos on do
  // not scroll (8 + 2 > 10 is false) and 9 do.
  if (delta > 0) return Length() - FirstPos + 2 > Size.X;
  return false;
}

void TInputLine::Draw() {
  TAttr color = GetColor(crInputNormal);
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.X);
  int room = std::max(0, Size.X - 2);
  if (FirstPos < Length())
    b.MoveStr(1, std::string_view(Data).substr(static_cast<size_t>(FirstPos), static_cast<size_t>(room)), color);
  if (CanScroll(1)) b.MoveChar(Size.X - 1, kRightArrow, GetColor(crInputArrow), 1);
  if (State & sfSelected) {
    if (CanScroll(-1)) b.MoveChar(0, kLeftArrow, GetColor(crInputArrow), 1);
    // Clips the selection to the visible part: with FirstPos 3 and a selection from 1 to 6, l is 0
    // and r is 3, which colours columns 1 to 3.
    int l = std::max(0, SelStart - FirstPos);
    int r = std::min(room, SelEnd - FirstPos);
    if (l < r) b.MoveChar(l + 1, 0, GetColor(crInputSelected), r - l);
  }
  WriteLine(0, 0, Size.X, Size.Y, b);
  Cursor = {CurPos - FirstPos + 1, 0};  // no repaint request from inside Draw
}

int TInputLine::MouseDelta(const TEvent& event) const {
  TPoint m = MakeLocal(event.Mouse.Where);
  if (m.X <= 0) return -1;
  if (m.X >= Size.X - 1) return 1;
  return 0;
}

int TInputLine::MousePos(const TEvent& event) const {
  TPoint m = MakeLocal(event.Mouse.Where);
  // Column 1 shows the character at FirstPos: column 4 with FirstPos 2 is position 5. A click
  // beyond the text lands at its end.
  int pos = std::max(m.X, 1) + FirstPos - 1;
  return std::clamp(pos, 0, Length());
}

// Anchor is the end that stays put while CurPos moves, on either side of it.
void TInputLine::AdjustSelectBlock() {
  SelStart = std::min(CurPos, Anchor);
  SelEnd = std::max(CurPos, Anchor);
}

// Leaves SelStart and SelEnd stale; HandleEvent resets them after the edit.
void TInputLine::DeleteSelect() {
  if (SelStart < SelEnd) {
    Data.erase(static_cast<size_t>(SelStart), static_cast<size_t>(SelEnd - SelStart));
    CurPos = SelStart;
  }
}

// Without a validator no edit can be refused, so neither this nor RestoreState has anything to do.
void TInputLine::SaveState() {
  if (!Validator) return;
  SavedData = Data;
  SavedCurPos = CurPos;
  SavedFirstPos = FirstPos;
  SavedSelStart = SelStart;
  SavedSelEnd = SelEnd;
}

void TInputLine::RestoreState() {
  if (!Validator) return;
  Data = SavedData;
  CurPos = SavedCurPos;
  FirstPos = SavedFirstPos;
  SelStart = SavedSelStart;
  SelEnd = SavedSelEnd;
}

// The validator works on a copy that it may extend. The result is cut to MaxLen, and the cursor
// follows to the new end only if it stood at the old end and the text grew. On refusal the state
// of the last SaveState returns, so that must have been called before the edit.
bool TInputLine::CheckValid(bool noAutoFill) {
  if (!Validator) return true;
  int oldLen = Length();
  std::string s = Data;
  if (!Validator->IsValidInput(s, noAutoFill)) {
    RestoreState();
    return false;
  }
  if (static_cast<int>(s.size()) > MaxLen) s.resize(static_cast<size_t>(MaxLen));
  Data = s;
  if (CurPos >= oldLen && Length() > oldLen) CurPos = Length();
  return true;
}

bool TInputLine::CheckDeletion() {
  if (!Validator) return true;
  // A deletion can be refused only when the text before it was acceptable; otherwise a line that
  // is already invalid could not be corrected.
  std::string before = SavedData;
  if (!Validator->IsValidInput(before, true)) return true;
  return CheckValid(true);
}

// A paste is typed as pasted keys (which drop its line ends and tabs), until the line is
// full.
void TInputLine::TypePaste(const std::string text) {
  for (char c : text) {
    // A full line still takes a character that replaces a selection or, in overtype mode, the one
    // under the cursor.
    if (Length() >= MaxLen && SelStart == SelEnd && !((State & sfCursorIns) && CurPos < Length())) break;
    if (static_cast<uint8_t>(c) < ' ') continue;
    TEvent key = TEvent::Key(static_cast<uint8_t>(c), kbPaste);
    HandleEvent(key);
  }
}

void TInputLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!(State & sfSelected)) return;
  if (event.What == evMouseDown) {
    int delta = MouseDelta(event);
    // Holding the button on an edge cell scrolls for as long as there is text that way; elsewhere
    // a double click selects everything and a drag selects a range.
    if (CanScroll(delta)) {
      do {
        if (CanScroll(delta)) {
          FirstPos += delta;
          DrawView();
        }
      } while (MouseEvent(event, evMouseAuto));
    } else if (event.Mouse.EventFlags & meDoubleClick) {
      SelectAll(true);
    } else {
      Anchor = MousePos(event);
      do {
        // Auto events arrive while the button is held, so a drag resting on an edge keeps
        // scrolling; FirstPos must move before MousePos reads it.
        if (event.What == evMouseAuto) {
          delta = MouseDelta(event);
          if (CanScroll(delta)) FirstPos += delta;
        }
        CurPos = MousePos(event);
        AdjustSelectBlock();
        DrawView();
      } while (MouseEvent(event, evMouseMove | evMouseAuto));
    }
    ClearEvent(event);
    return;
  }
  if (event.What == evCommand && event.Message.Command == cmPasteText && event.Message.InfoPtr) {
    // The keys work on a copy: a validator's message may take a further paste.
    TypePaste(*static_cast<const std::string*>(event.Message.InfoPtr));
    ClearEvent(event);
    return;
  }
  if (event.What != evKeyDown) return;
  if (event.KeyDown.ControlKeyState & kbPaste) {
    // A pasted line end or tab is dropped: it must not press a button or leave the line.
    uint16_t k = event.KeyDown.KeyCode;
    if (k == kbEnter || k == kbTab || event.KeyDown.CharCode() < ' ') {
      ClearEvent(event);
      return;
    }
  }

  // Has to precede every change below, since a refusal restores exactly this state.
  SaveState();
  uint16_t key = CtrlToArrow(event.KeyDown.KeyCode);
  bool extendBlock = false;
  if (IsPadKey(key) && (event.KeyDown.ControlKeyState & kbShift)) {
    // An existing selection keeps the end away from the cursor: with 2 to 5 selected and the
    // cursor at 5, Anchor becomes 2.
    if (SelStart == SelEnd) Anchor = CurPos;  // a new selection starts at the cursor
    else Anchor = CurPos == SelEnd ? SelStart : SelEnd;
    extendBlock = true;
  }
  uint8_t ch = event.KeyDown.CharCode();
  switch (key) {
    case kbLeft:
      if (CurPos > 0) --CurPos;
      break;
    case kbRight:
      if (CurPos < Length()) ++CurPos;
      break;
    case kbHome:
      CurPos = 0;
      break;
    case kbEnd:
      CurPos = Length();
      break;
    case kbBack:
      if (SelStart < SelEnd) {
        DeleteSelect();
        CheckDeletion();
      } else if (CurPos > 0) {
        Data.erase(static_cast<size_t>(CurPos - 1), 1);
        --CurPos;
        // Scrolling back together with the cursor keeps it in the same screen column.
        if (FirstPos > 0) --FirstPos;
        CheckDeletion();
      }
      break;
    case kbDel:
      // With nothing selected, the character under the cursor becomes a one-character selection,
      // so one deletion path serves both cases.
      if (SelStart == SelEnd && CurPos < Length()) {
        SelStart = CurPos;
        SelEnd = CurPos + 1;
      }
      DeleteSelect();
      CheckDeletion();
      break;
    case kbIns:
      SetState(sfCursorIns, !(State & sfCursorIns));
      break;
    default:
      if (ch >= ' ' && ch != 0x7F) {
        DeleteSelect();
        // While sfCursorIns is set, typing overwrites; at the end of the line there is nothing to
        // replace and the character is appended.
        if ((State & sfCursorIns) && CurPos < Length()) Data.erase(static_cast<size_t>(CurPos), 1);
        // The text must pass without the new character first, with filling off, and again after
        // the insertion, with filling allowed.
        bool accepted = CheckValid(true);
        if (accepted) {
          // On a full line the character is dropped, yet the key still counts as handled.
          if (Length() < MaxLen) {
            if (FirstPos > CurPos) FirstPos = CurPos;
            Data.insert(static_cast<size_t>(CurPos), 1, static_cast<char>(ch));
            ++CurPos;
          }
          accepted = CheckValid(false);
        }
        if (!accepted) {
          // Refused: the line stays exactly as it was, its selection included.
          DrawView();
          ClearEvent(event);
          return;
        }
      } else if (key == kbCtrlY) {
        Data.clear();
        CurPos = 0;
      } else {
        // Other keys leave uncleared, so that another view can use them.
        return;
      }
  }
  if (extendBlock) {
    AdjustSelectBlock();
  } else {
    SelStart = 0;
    SelEnd = 0;
  }
  if (FirstPos > CurPos) FirstPos = CurPos;
  // The smallest FirstPos that keeps the cursor visible: with width 10 and CurPos 12 it is 4,
  // which puts the cursor in column 9, the last one.
  int i = CurPos - Size.X + 2;
  if (FirstPos < i) FirstPos = i;
  DrawView();
  ClearEvent(event);
}

void TInputLine::SelectAll(bool enable) {
  SelStart = 0;
  CurPos = SelEnd = enable ? Length() : 0;
  FirstPos = std::max(0, CurPos - Size.X + 2);
  DrawView();
}

void TInputLine::SetState(uint16_t state, bool enable) {
  TView::SetState(state, enable);
  // Compares whole values, so a call that changes several bits at once does not touch the
  // selection. Gaining sfSelected selects the whole text; losing it clears the selection and
  // scrolls to the start.
  if (state == sfSelected || (state == sfActive && (State & sfSelected))) SelectAll(enable);
  else if (state == sfFocused) DrawView();
}

bool TInputLine::Valid(uint16_t command) {
  if (!Validator || (State & sfDisabled)) return true;
  // cmValid asks about the validator itself, not about the text.
  if (command == cmValid) return Validator->Status == vsOk;
  if (command == cmCancel) return true;
  // A voOnAppend validator gets the text checked again here if the cursor is not at the end; a
  // failure is reported by Error and skips the Valid call below.
  bool appendError = (Validator->Options & voOnAppend) && CurPos != Length() && [&] {
    std::string s = Data;
    return !Validator->IsValidInput(s, true);
  }();
  if (appendError) Validator->Error();
  if (appendError || !Validator->Valid(Data)) {
    Select();
    return false;
  }
  return true;
}

size_t TInputLine::DataSize() {
  if (Validator && (Validator->Options & voTransfer)) {
    size_t n = Validator->Transfer(Data, nullptr, vtDataSize);
    // Zero means the validator does not transfer this data, so the plain record size applies: a
    // length byte and MaxLen characters.
    if (n) return n;
  }
  return static_cast<size_t>(MaxLen) + 1;
}

void TInputLine::GetData(void* rec) {
  if (Validator && (Validator->Options & voTransfer) && Validator->Transfer(Data, rec, vtGetData))
    return;
  auto* p = static_cast<uint8_t*>(rec);
  // Clears the whole record, so no old bytes follow a short text: "ab" with MaxLen 4 gives 2, 'a',
  // 'b', 0, 0.
  std::memset(p, 0, static_cast<size_t>(MaxLen) + 1);
  size_t n = std::min(Data.size(), static_cast<size_t>(MaxLen));
  p[0] = static_cast<uint8_t>(n);
  std::memcpy(p + 1, Data.data(), n);
}

void TInputLine::SetData(const void* rec) {
  // Transfer takes a non-const pointer for both directions, hence the cast.
  if (!(Validator && (Validator->Options & voTransfer) &&
        Validator->Transfer(Data, const_cast<void*>(rec), vtSetData))) {
    const auto* p = static_cast<const uint8_t*>(rec);
    size_t n = std::min<size_t>(p[0], static_cast<size_t>(MaxLen));  // a bad length byte is cut
    Data.assign(reinterpret_cast<const char*>(p + 1), n);
  }
  SelectAll(true);
}

// Longer text is cut to MaxLen, and the validator is not asked.
void TInputLine::SetText(std::string_view text) {
  Data.assign(text.substr(0, static_cast<size_t>(MaxLen)));
  SelectAll(true);
}
