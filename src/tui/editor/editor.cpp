#include "tui/editor/editor.h"
#include "tui/screen.h"

#include <algorithm>

#include "tui/group.h"

TEditor* Clipboard = nullptr;

namespace {
bool IsWordChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
         u >= 0x80;
}
int CountLF(std::string_view s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }
}  // namespace

TEditor::TEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                 TIndicator* indicator, uint32_t bufSize)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), Indicator(indicator) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Options |= ofSelectable;
  EventMask = evMouseDown | evMouseWheel | evKeyDown | evCommand | evBroadcast;
  ShowCursor();
  if (!SetBufSize(bufSize)) IsValid = false;
  Limit = {MaxLineLength, 1};
  DoUpdate();
}

TEditor::~TEditor() {
  if (Clipboard == this) Clipboard = nullptr;
}

bool TEditor::Valid(uint16_t command) { return command != cmValid || IsValid; }

// ---- positions

uint16_t TEditor::LineStart(uint16_t p) const {
  p = std::min(p, BufLen);
  while (p > 0 && BufChar(p - 1) != '\n') --p;
  return p;
}

uint16_t TEditor::LineEnd(uint16_t p) const {
  uint16_t q = std::min(p, BufLen);
  while (q < BufLen && BufChar(q) != '\n') ++q;
  if (q < BufLen && q > p && BufChar(q - 1) == '\r') --q;
  return q;
}

uint16_t TEditor::NextLine(uint16_t p) const {
  uint16_t q = std::min(p, BufLen);
  while (q < BufLen && BufChar(q) != '\n') ++q;
  return q < BufLen ? q + 1 : q;
}

uint16_t TEditor::PrevLine(uint16_t p) const {
  uint16_t s = LineStart(p);
  return s == 0 ? 0 : LineStart(PrevChar(s));
}

uint16_t TEditor::NextChar(uint16_t p) const {
  if (p >= BufLen) return BufLen;
  if (BufChar(p) == '\r' && p + 1 < BufLen && BufChar(p + 1) == '\n') return p + 2;
  return p + 1;
}

uint16_t TEditor::PrevChar(uint16_t p) const {
  if (p == 0) return 0;
  if (p >= 2 && BufChar(p - 1) == '\n' && BufChar(p - 2) == '\r') return p - 2;
  return p - 1;
}

uint16_t TEditor::NextWord(uint16_t p) const {
  while (p < BufLen && IsWordChar(BufChar(p))) ++p;
  while (p < BufLen && !IsWordChar(BufChar(p))) ++p;
  return p;
}

uint16_t TEditor::PrevWord(uint16_t p) const {
  while (p > 0 && !IsWordChar(BufChar(p - 1))) --p;
  while (p > 0 && IsWordChar(BufChar(p - 1))) --p;
  return p;
}

int TEditor::CharPos(uint16_t lineStart, uint16_t p) const {
  int col = 0;
  for (uint16_t q = lineStart; q < p; ++q) col = BufChar(q) == '\t' ? (col | 7) + 1 : col + 1;
  return col;
}

uint16_t TEditor::CharPtr(uint16_t lineStart, int col) const {
  uint16_t end = LineEnd(lineStart), q = lineStart;
  int pos = 0;
  while (q < end) {
    int next = BufChar(q) == '\t' ? (pos | 7) + 1 : pos + 1;
    if (next > col) break;
    pos = next;
    ++q;
  }
  return q;
}

uint16_t TEditor::LfPos(uint16_t p) const {
  uint16_t q = std::min(p, BufLen);
  while (q < BufLen && BufChar(q) != '\n') ++q;
  return q;
}

uint16_t TEditor::LineMove(uint16_t p, int count) const {
  uint16_t s = LineStart(p);
  int col = CharPos(s, p);
  for (; count > 0 && LfPos(s) < BufLen; --count) s = LfPos(s) + 1;
  for (; count < 0 && s > 0; ++count) s = PrevLine(s);
  return CharPtr(s, col);
}

uint16_t TEditor::LineStartOf(int line) const {
  if (line <= 0) return 0;
  int from = CurPos.Y;
  uint16_t s = LineStart(CurPtr);
  // Walk from the cursor or from the start of the text, whichever is nearer.
  if (line < from / 2) { s = 0; from = 0; }
  for (; from < line && LfPos(s) < BufLen; ++from) s = LfPos(s) + 1;
  for (; from > line && s > 0; --from) s = PrevLine(s);
  return s;
}

int TEditor::CountLines(uint16_t from, uint16_t to) const {
  int n = 0;
  for (uint16_t p = from; p < to; ++p) n += BufChar(p) == '\n';
  return n;
}

// ---- cursor, selection, scrolling

void TEditor::SetCurPtr(uint16_t p, bool extend) {
  p = std::min(p, BufLen);
  uint16_t anchor = !HasSelection() ? CurPtr : CurPtr == SelStart ? SelEnd : SelStart;
  if (p > CurPtr) CurPos.Y += CountLines(CurPtr, p);
  else if (p < CurPtr) CurPos.Y -= CountLines(p, CurPtr);
  MoveGap(p);
  CurPos.X = CharPos(LineStart(CurPtr), CurPtr);
  if (extend) {
    SelStart = std::min(anchor, p);
    SelEnd = std::max(anchor, p);
  } else {
    SelStart = SelEnd = p;
  }
}

void TEditor::SetSelect(uint16_t from, uint16_t to, bool curStart) {
  from = std::min(from, BufLen);
  to = std::clamp(to, from, BufLen);
  SetCurPtr(curStart ? from : to, false);
  SelStart = from;
  SelEnd = to;
}

void TEditor::ScrollTo(int x, int y) {
  x = std::clamp(x, 0, std::max(0, Limit.X - Size.X));
  y = std::clamp(y, 0, std::max(0, Limit.Y - Size.Y));
  if (x == Delta.X && y == Delta.Y) return;
  Delta = {x, y};
  DoUpdate();
}

void TEditor::TrackCursor(bool center) {
  // When the cursor leaves the view sideways, the view jumps a quarter of its width past
  // it: typing on at the right edge then redraws the line once per quarter, not per key.
  int x = Delta.X;
  int jump = std::max(1, Size.X / 4);
  if (CurPos.X >= Delta.X + Size.X) x = CurPos.X - Size.X + 1 + jump;
  else if (CurPos.X < Delta.X) x = CurPos.X - jump;
  x = std::clamp(x, std::max(0, CurPos.X - Size.X + 1), CurPos.X);
  int y = center ? CurPos.Y - Size.Y / 2 : std::clamp(Delta.Y, CurPos.Y - Size.Y + 1, CurPos.Y);
  ScrollTo(x, y);
}

void TEditor::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  Delta.X = std::clamp(Delta.X, 0, std::max(0, Limit.X - Size.X));
  Delta.Y = std::clamp(Delta.Y, 0, std::max(0, Limit.Y - Size.Y));
  DoUpdate();
}

void TEditor::DoUpdate() {
  InUpdate = true;
  Limit.X = std::max(MaxLineLength, CurPos.X + 1);
  if (HScrollBar)
    HScrollBar->SetParams(Delta.X, 0, std::max(0, Limit.X - Size.X), std::max(1, Size.X / 2), 1);
  if (VScrollBar)
    VScrollBar->SetParams(Delta.Y, 0, std::max(0, Limit.Y - Size.Y), std::max(1, Size.Y - 1), 1);
  if (Indicator) Indicator->SetValue(CurPos, Modified);
  SetCursor(CurPos.X - Delta.X, CurPos.Y - Delta.Y);
  if (Overwrite) BlockCursor(); else NormalCursor();
  if (State & sfActive) UpdateCommands();
  DrawView();
  InUpdate = false;
}

void TEditor::UpdateCommands() {
  auto set = [](uint16_t cmd, bool on) { if (on) EnableCommand(cmd); else DisableCommand(cmd); };
  set(cmUndo, CanUndo && HasUndo());
  // Without a clipboard there is nowhere to cut or copy to.
  set(cmCut, HasSelection() && Clipboard && !IsClipboard());
  set(cmCopy, HasSelection() && Clipboard && !IsClipboard());
  set(cmClear, HasSelection());
  set(cmPaste, Clipboard && !IsClipboard() && Clipboard->HasSelection());
  EnableCommands({cmFind, cmReplace, cmSearchAgain});
}

void TEditor::SetState(uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & sfActive) {
    for (TView* v : {static_cast<TView*>(HScrollBar), static_cast<TView*>(VScrollBar),
                     static_cast<TView*>(Indicator)})
      if (v) { if (enable) v->Show(); else v->Hide(); }
    if (enable) UpdateCommands();
    else DisableCommands({cmUndo, cmCut, cmCopy, cmPaste, cmClear, cmFind, cmReplace,
                          cmSearchAgain, cmSave, cmSaveAs});
  }
}

// ---- drawing

void TEditor::Draw() {
  TAttr normal = GetColor(crScrollerNormal), selected = GetColor(crScrollerSelected);
  // In a partial paint, typing on one line redraws only that row: the other rows on
  // screen still show what they showed.
  int onlyRow = -1;
  if (TScreen::PartialPaint && !ChangedAll && ChangedLine >= 0 && Delta == PaintedDelta &&
      !HasSelection() && !PaintedSelection)
    onlyRow = ChangedLine - Delta.Y;
  ChangedAll = false;
  ChangedLine = -1;
  PaintedDelta = Delta;
  PaintedSelection = HasSelection();
  if (onlyRow >= Size.Y) return;
  uint16_t p = LineStartOf(onlyRow >= 0 ? Delta.Y + onlyRow : Delta.Y);
  bool more = true;
  TDrawBuffer b;
  for (int y = onlyRow >= 0 ? onlyRow : 0; y < (onlyRow >= 0 ? onlyRow + 1 : Size.Y); ++y) {
    b.MoveChar(0, ' ', normal, Size.X);
    if (more) {
      uint16_t end = LineEnd(p);
      int col = 0;
      for (uint16_t q = p; q < end && col < Delta.X + Size.X; ++q) {
        char c = BufChar(q);
        TAttr a = (q >= SelStart && q < SelEnd) ? selected : normal;
        int next = c == '\t' ? (col | 7) + 1 : col + 1;
        for (int x = col; x < next; ++x)
          if (x >= Delta.X && x < Delta.X + Size.X)
            b.MoveChar(x - Delta.X, c == '\t' ? ' ' : static_cast<uint8_t>(c), a, 1);
        col = next;
      }
      uint16_t n = NextLine(p);
      more = n > p && end < BufLen;
      p = n;
    }
    WriteLine(0, y, Size.X, 1, b);
  }
}

// ---- editing

void TEditor::RecordUndo(uint16_t from, uint16_t to, uint16_t insLen) {
  if (!CanUndo) return;
  uint16_t regionEnd = UndoPos + UndoInsLen;
  if (UndoOpen && from <= regionEnd && to >= UndoPos) {
    // The edit touches the open record: widen it.
    std::string before = from < UndoPos ? Text(from, UndoPos) : std::string();
    std::string after = to > regionEnd ? Text(regionEnd, to) : std::string();
    uint16_t start = std::min(from, UndoPos);
    uint16_t end = std::max(to, regionEnd);
    UndoDeleted = before + UndoDeleted + after;
    UndoInsLen = static_cast<uint16_t>(end - start - (to - from) + insLen);
    UndoPos = start;
  } else {
    UndoPos = from;
    UndoDeleted = Text(from, to);
    UndoInsLen = insLen;
  }
  UndoOpen = true;
}

bool TEditor::ReplaceRange(uint16_t from, uint16_t to, std::string_view text) {
  from = std::min(from, BufLen);
  to = std::clamp(to, from, BufLen);
  uint32_t need = static_cast<uint32_t>(BufLen) - (to - from) + text.size();
  if (need > MaxBufSize || (need > BufSize && !SetBufSize(need))) {
    EditorDialog(edOutOfMemory, nullptr);
    return false;
  }
  RecordUndo(from, to, static_cast<uint16_t>(text.size()));
  SetCurPtr(from, false);
  bool lineBreaks = text.find_first_of("\r\n") != std::string_view::npos;
  for (uint16_t q = from; q < to && !lineBreaks; ++q)
    lineBreaks = BufChar(q) == '\n' || BufChar(q) == '\r';
  if (lineBreaks || (ChangedLine >= 0 && ChangedLine != CurPos.Y)) ChangedAll = true;
  else ChangedLine = CurPos.Y;
  Limit.Y -= CountLines(from, to);
  DeleteRange(from, to);
  InsertAtCursor(text);  // fits: checked above
  int lines = CountLF(text);
  Limit.Y += lines;
  CurPos.Y += lines;
  CurPos.X = CharPos(LineStart(CurPtr), CurPtr);
  SelStart = SelEnd = CurPtr;
  if (!IsClipboard()) Modified = true;
  return true;
}

bool TEditor::SetEditorText(std::string_view text) {
  if (!SetText(text)) return false;
  ChangedAll = true;
  CurPos = {0, 0};
  Delta = {0, 0};
  Limit.Y = CountLF(text) + 1;
  UndoDeleted.clear();
  UndoInsLen = 0;
  UndoOpen = false;
  Modified = false;
  DoUpdate();
  return true;
}

bool TEditor::InsertText(std::string_view text, bool selectText) {
  uint16_t start = HasSelection() ? SelStart : CurPtr, end = HasSelection() ? SelEnd : CurPtr;
  if (!ReplaceRange(start, end, text)) return false;
  if (selectText) SelStart = start;
  TrackCursor(false);
  DoUpdate();
  return true;
}

bool TEditor::InsertFrom(TEditor* source) {
  if (!source) return false;
  return InsertText(source->Text(source->SelStart, source->SelEnd), IsClipboard());
}

void TEditor::DeleteSelect() {
  if (!HasSelection()) return;
  ReplaceRange(SelStart, SelEnd, {});
  TrackCursor(false);
  DoUpdate();
}

bool TEditor::ClipCopy() {
  if (!Clipboard || IsClipboard() || !HasSelection()) return false;
  bool ok = Clipboard->InsertFrom(this);
  DoUpdate();
  return ok;
}

void TEditor::ClipCut() {
  CloseUndo();
  if (ClipCopy()) DeleteSelect();
  CloseUndo();
}

void TEditor::ClipPaste() {
  if (!Clipboard || IsClipboard() || !Clipboard->HasSelection()) return;
  CloseUndo();
  InsertFrom(Clipboard);
  CloseUndo();
}

void TEditor::Undo() {
  if (!CanUndo || !HasUndo()) return;
  uint16_t pos = UndoPos, len = UndoInsLen;
  std::string restore = UndoDeleted;
  UndoOpen = false;
  // The record becomes its own inverse, so a second undo redoes.
  ReplaceRange(pos, static_cast<uint16_t>(pos + len), restore);
  UndoOpen = false;
  SetSelect(pos, static_cast<uint16_t>(pos + restore.size()), false);
  TrackCursor(false);
  DoUpdate();
}

void TEditor::InsertChar(char c) {
  if (Overwrite && !HasSelection() && CurPtr < LineEnd(CurPtr)) {
    SelStart = CurPtr;
    SelEnd = NextChar(CurPtr);
  }
  InsertText(std::string_view(&c, 1), false);
}

void TEditor::NewLine() {
  std::string text = "\r\n";
  if (AutoIndent) {
    uint16_t s = LineStart(CurPtr);
    for (uint16_t q = s; q < CurPtr && (BufChar(q) == ' ' || BufChar(q) == '\t'); ++q)
      text.push_back(BufChar(q));
  }
  InsertText(text, false);
}

void TEditor::DeleteRangeCmd(uint16_t from, uint16_t to, bool delSelect) {
  if (delSelect && HasSelection()) { DeleteSelect(); return; }
  if (from >= to) return;
  ReplaceRange(from, to, {});
  TrackCursor(false);
  DoUpdate();
}

// ---- events

bool TEditor::ConvertKey(TEvent& event) {
  uint16_t code = event.KeyDown.KeyCode;
  uint8_t ch = event.KeyDown.CharCode();
  uint16_t cmd = 0;
  if (KeyState) {
    uint8_t prefix = KeyState;
    KeyState = 0;
    char letter = GetCtrlChar(code);
    if (!letter && ch >= 'a' && ch <= 'z') letter = static_cast<char>(ch - 'a' + 'A');
    if (!letter && ch >= 'A' && ch <= 'Z') letter = static_cast<char>(ch);
    if (prefix == kbCtrlQ) {
      switch (letter) {
        case 'A': cmd = cmReplace; break;
        case 'F': cmd = cmFind; break;
        case 'H': cmd = cmDelStart; break;
        case 'Y': cmd = cmDelEnd; break;
        case 'S': cmd = cmLineStart; break;
        case 'D': cmd = cmLineEnd; break;
        case 'R': cmd = cmTextStart; break;
        case 'C': cmd = cmTextEnd; break;
      }
    } else {
      switch (letter) {
        case 'B': cmd = cmStartSelect; break;
        case 'K': cmd = cmEndSelect; break;
        case 'H': cmd = cmHideSelect; break;
      }
    }
    if (!cmd) { ClearEvent(event); return true; }  // an unknown second key is dropped
  } else if (ch == 0) {
    switch (code) {
      case kbLeft: cmd = cmCharLeft; break;
      case kbRight: cmd = cmCharRight; break;
      case kbCtrlLeft: cmd = cmWordLeft; break;
      case kbCtrlRight: cmd = cmWordRight; break;
      case kbHome: cmd = cmLineStart; break;
      case kbEnd: cmd = cmLineEnd; break;
      case kbUp: cmd = cmLineUp; break;
      case kbDown: cmd = cmLineDown; break;
      case kbPgUp: cmd = cmPageUp; break;
      case kbPgDn: cmd = cmPageDown; break;
      case kbCtrlHome: case kbCtrlPgUp: cmd = cmTextStart; break;
      case kbCtrlEnd: case kbCtrlPgDn: cmd = cmTextEnd; break;
      case kbIns: cmd = cmInsMode; break;
      case kbDel: cmd = cmDelChar; break;
      case kbShiftDel: cmd = cmCut; break;
      case kbCtrlIns: cmd = cmCopy; break;
      case kbShiftIns: cmd = cmPaste; break;
      case kbCtrlDel: cmd = cmClear; break;
      case kbAltBack: cmd = cmUndo; break;
      default: return false;
    }
  } else if (ch < 0x20 && !(event.KeyDown.ControlKeyState & kbPaste)) {
    switch (ch) {
      case kbCtrlA: cmd = cmWordLeft; break;
      case kbCtrlC: cmd = cmPageDown; break;
      case kbCtrlD: cmd = cmCharRight; break;
      case kbCtrlE: cmd = cmLineUp; break;
      case kbCtrlF: cmd = cmWordRight; break;
      case kbCtrlG: cmd = cmDelChar; break;
      case kbCtrlH: cmd = cmBackSpace; break;
      case kbCtrlL: cmd = cmSearchAgain; break;
      case kbCtrlM: cmd = cmNewLine; break;
      case kbCtrlR: cmd = cmPageUp; break;
      case kbCtrlS: cmd = cmCharLeft; break;
      case kbCtrlT: cmd = cmDelWord; break;
      case kbCtrlU: cmd = cmUndo; break;
      case kbCtrlV: cmd = cmInsMode; break;
      case kbCtrlX: cmd = cmLineDown; break;
      case kbCtrlY: cmd = cmDelLine; break;
      case kbCtrlQ: case kbCtrlK:
        KeyState = ch;
        ClearEvent(event);
        return true;
      default: return false;  // Tab (9) is typed below; Esc and the rest go on
    }
  } else {
    return false;
  }
  KeyShift = event.KeyDown.ControlKeyState & kbShift;
  event.What = evCommand;
  event.Message.Command = cmd;
  event.Message.InfoPtr = nullptr;
  return true;
}

bool TEditor::DoCommand(uint16_t command, bool extend) {
  auto move = [&](uint16_t p) {
    CloseUndo();
    SetCurPtr(p, extend);
    TrackCursor(false);
    DoUpdate();
  };
  switch (command) {
    case cmCharLeft: move(PrevChar(CurPtr)); break;
    case cmCharRight: move(NextChar(CurPtr)); break;
    case cmWordLeft: move(PrevWord(CurPtr)); break;
    case cmWordRight: move(NextWord(CurPtr)); break;
    case cmLineStart: move(LineStart(CurPtr)); break;
    case cmLineEnd: move(LineEnd(CurPtr)); break;
    case cmLineUp: move(LineMove(CurPtr, -1)); break;
    case cmLineDown: move(LineMove(CurPtr, 1)); break;
    case cmPageUp: case cmPageDown: {
      int page = std::max(1, Size.Y - 1) * (command == cmPageUp ? -1 : 1);
      uint16_t p = LineMove(CurPtr, page);
      ScrollTo(Delta.X, Delta.Y + page);
      move(p);
      break;
    }
    case cmTextStart: move(0); break;
    case cmTextEnd: move(BufLen); break;
    case cmNewLine: NewLine(); break;
    case cmBackSpace: DeleteRangeCmd(PrevChar(CurPtr), CurPtr, true); break;
    case cmDelChar: DeleteRangeCmd(CurPtr, NextChar(CurPtr), true); break;
    case cmDelWord: DeleteRangeCmd(CurPtr, NextWord(CurPtr), false); break;
    case cmDelStart: DeleteRangeCmd(LineStart(CurPtr), CurPtr, false); break;
    case cmDelEnd: DeleteRangeCmd(CurPtr, LineEnd(CurPtr), false); break;
    case cmDelLine: DeleteRangeCmd(LineStart(CurPtr), NextLine(CurPtr), false); break;
    case cmInsMode: Overwrite = !Overwrite; DoUpdate(); break;
    case cmIndentMode: AutoIndent = !AutoIndent; break;
    case cmStartSelect: Selecting = true; SetCurPtr(CurPtr, false); DoUpdate(); break;
    case cmEndSelect: Selecting = false; break;
    case cmHideSelect: Selecting = false; SetCurPtr(CurPtr, false); DoUpdate(); break;
    case cmSelectAll: SetSelect(0, BufLen, false); TrackCursor(false); DoUpdate(); break;
    case cmCut: ClipCut(); break;
    case cmCopy: ClipCopy(); break;
    case cmPaste: ClipPaste(); break;
    case cmClear: CloseUndo(); DeleteSelect(); CloseUndo(); break;
    case cmUndo: Undo(); break;
    case cmFind: Find(); break;
    case cmReplace: Replace(); break;
    case cmSearchAgain: DoSearchReplace(); break;
    default: return false;
  }
  return true;
}

uint16_t TEditor::PosAt(TPoint local) const {
  int line = std::clamp(Delta.Y + local.Y, 0, std::max(0, Limit.Y - 1));
  return CharPtr(LineStartOf(line), std::max(0, Delta.X + local.X));
}

void TEditor::HandleMouse(TEvent& event) {
  bool extend = event.Mouse.ControlKeyState & kbShift;
  CloseUndo();
  if (event.Mouse.EventFlags & meDoubleClick) {
    uint16_t p = PosAt(MakeLocal(event.Mouse.Where));
    uint16_t a = p, b = p;
    while (a > 0 && IsWordChar(BufChar(a - 1))) --a;
    while (b < BufLen && IsWordChar(BufChar(b))) ++b;
    SetSelect(a, b, false);
    DoUpdate();
    while (MouseEvent(event, evMouseMove | evMouseAuto)) {}
    return;
  }
  do {
    TPoint m = MakeLocal(event.Mouse.Where);
    if (event.What == evMouseAuto) {
      // Held outside the view: scroll towards the mouse.
      int dx = m.X < 0 ? -1 : m.X >= Size.X ? 1 : 0;
      int dy = m.Y < 0 ? -1 : m.Y >= Size.Y ? 1 : 0;
      if (dx || dy) ScrollTo(Delta.X + dx, Delta.Y + dy);
    }
    m.X = std::clamp(m.X, 0, std::max(0, Size.X - 1));
    m.Y = std::clamp(m.Y, 0, std::max(0, Size.Y - 1));
    SetCurPtr(PosAt(m), extend);
    extend = true;
    DoUpdate();
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
}

void TEditor::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.What) {
    case evMouseDown:
      HandleMouse(event);
      ClearEvent(event);
      return;
    case evMouseWheel: {
      int dy = event.Mouse.Wheel == mwUp ? -3 : event.Mouse.Wheel == mwDown ? 3 : 0;
      ScrollTo(Delta.X, Delta.Y + dy);
      ClearEvent(event);
      return;
    }
    case evBroadcast:
      if (event.Message.Command == cmScrollBarChanged && !InUpdate &&
          (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar) &&
          event.Message.InfoPtr) {
        ScrollTo(HScrollBar ? HScrollBar->Value : Delta.X, VScrollBar ? VScrollBar->Value : Delta.Y);
      }
      return;
    case evKeyDown:
      if (ConvertKey(event)) break;
      {
        uint8_t ch = event.KeyDown.CharCode();
        bool paste = event.KeyDown.ControlKeyState & kbPaste;
        if (paste && event.KeyDown.KeyCode == kbEnter) {
          InsertText("\r\n", false);  // pasted text keeps its own indentation
        } else if (ch == 9 || (ch >= 0x20 && ch != 0x7F)) {
          InsertChar(static_cast<char>(ch));
        } else {
          return;
        }
        ClearEvent(event);
      }
      return;
    default:
      break;
  }
  if (event.What == evCommand) {
    bool extend = Selecting || KeyShift;
    KeyShift = false;
    if (DoCommand(event.Message.Command, extend)) ClearEvent(event);
  }
}
