#include "tui/editor/editor.h"
#include "tui/screen.h"

#include <algorithm>
#include <cstdlib>

#include "tui/group.h"
#include "tui/program.h"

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

TBufPos TEditor::LineStart(TBufPos p) const { return FindBackward(p, '\n'); }

TBufPos TEditor::LineEnd(TBufPos p) const {
  p = std::min(p, BufLen);
  TBufPos q = FindForward(p, '\n');
  if (q < BufLen && q > p && BufChar(q - 1) == '\r') --q;
  return q;
}

TBufPos TEditor::NextLine(TBufPos p) const {
  TBufPos q = FindForward(p, '\n');
  return q < BufLen ? q + 1 : q;
}

TBufPos TEditor::PrevLine(TBufPos p) const {
  TBufPos s = LineStart(p);
  return s == 0 ? 0 : LineStart(PrevChar(s));
}

TBufPos TEditor::NextChar(TBufPos p) const {
  if (p >= BufLen) return BufLen;
  if (BufChar(p) == '\r' && p + 1 < BufLen && BufChar(p + 1) == '\n') return p + 2;
  return p + 1;
}

TBufPos TEditor::PrevChar(TBufPos p) const {
  if (p == 0) return 0;
  if (p >= 2 && BufChar(p - 1) == '\n' && BufChar(p - 2) == '\r') return p - 2;
  return p - 1;
}

TBufPos TEditor::NextWord(TBufPos p) const {
  while (p < BufLen && IsWordChar(BufChar(p))) ++p;
  while (p < BufLen && !IsWordChar(BufChar(p))) ++p;
  return p;
}

TBufPos TEditor::PrevWord(TBufPos p) const {
  while (p > 0 && !IsWordChar(BufChar(p - 1))) --p;
  while (p > 0 && IsWordChar(BufChar(p - 1))) --p;
  return p;
}

int TEditor::CharPos(TBufPos lineStart, TBufPos p) const {
  int col = 0;
  for (TBufPos q = lineStart; q < p; ++q) col = BufChar(q) == '\t' ? (col | 7) + 1 : col + 1;
  return col;
}

TBufPos TEditor::CharPtr(TBufPos lineStart, int col) const {
  TBufPos end = LineEnd(lineStart), q = lineStart;
  int pos = 0;
  while (q < end) {
    int next = BufChar(q) == '\t' ? (pos | 7) + 1 : pos + 1;
    if (next > col) break;
    pos = next;
    ++q;
  }
  return q;
}

TBufPos TEditor::LfPos(TBufPos p) const { return FindForward(p, '\n'); }

TBufPos TEditor::LineMove(TBufPos p, int count) const {
  TBufPos s = LineStart(p);
  int col = CharPos(s, p);
  for (; count > 0 && LfPos(s) < BufLen; --count) s = LfPos(s) + 1;
  for (; count < 0 && s > 0; ++count) s = PrevLine(s);
  return CharPtr(s, col);
}

TBufPos TEditor::LineStartOf(int line) const {
  int last = std::max(0, Limit.Y - 1);
  line = std::clamp(line, 0, last);
  // Start from whichever known line start is nearest.
  struct { int Line; TBufPos Ptr; bool Valid; } known[] = {
      {0, 0, true},
      {CurPos.Y, 0, true},
      {KnownLine, KnownLinePtr, KnownLine >= 0},
      {last, 0, true},
  };
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (known[i].Valid && std::abs(known[i].Line - line) < std::abs(known[best].Line - line)) best = i;
  int from = known[best].Line;
  TBufPos s = best == 1 ? LineStart(CurPtr) : best == 3 ? LineStart(BufLen) : known[best].Ptr;
  for (; from < line && LfPos(s) < BufLen; ++from) s = LfPos(s) + 1;
  for (; from > line && s > 0; --from) s = PrevLine(s);
  KnownLine = from;
  KnownLinePtr = s;
  return s;
}

int TEditor::CountLines(TBufPos from, TBufPos to) const {
  return static_cast<int>(Count(from, to, '\n'));
}

std::string_view TEditor::LineBreak() const {
  if (!FirstLfKnown) {
    FirstLf = FindForward(0, '\n');
    FirstLfKnown = true;
  }
  if (FirstLf >= BufLen) return "\r\n";
  return FirstLf > 0 && BufChar(FirstLf - 1) == '\r' ? "\r\n" : "\n";
}

std::string TEditor::WithLineBreaks(std::string_view text) const {
  std::string_view br = LineBreak();
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t lf = text.find('\n', i);
    if (lf == std::string_view::npos) { out.append(text.substr(i)); break; }
    size_t end = lf > i && text[lf - 1] == '\r' ? lf - 1 : lf;
    out.append(text.substr(i, end - i)).append(br);
    i = lf + 1;
  }
  return out;
}

// ---- cursor, selection, scrolling

void TEditor::SetCurPtr(TBufPos p, bool extend) {
  p = std::min(p, BufLen);
  TBufPos anchor = !HasSelection() ? CurPtr : CurPtr == SelStart ? SelEnd : SelStart;
  // The line number is counted from the cursor or from either end of the text (whose line
  // is known), whichever is nearest.
  TBufPos distance = p > CurPtr ? p - CurPtr : CurPtr - p;
  if (p < distance) CurPos.Y = CountLines(0, p);
  else if (BufLen - p < distance) CurPos.Y = Limit.Y - 1 - CountLines(p, BufLen);
  else if (p > CurPtr) CurPos.Y += CountLines(CurPtr, p);
  else CurPos.Y -= CountLines(p, CurPtr);
  CurPtr = p;  // the gap stays: the next edit brings it here
  CurPos.X = CharPos(LineStart(CurPtr), CurPtr);
  if (extend) {
    SelStart = std::min(anchor, p);
    SelEnd = std::max(anchor, p);
  } else {
    SelStart = SelEnd = p;
  }
}

void TEditor::SetSelect(TBufPos from, TBufPos to, bool curStart) {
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
  TBufPos p = LineStartOf(onlyRow >= 0 ? Delta.Y + onlyRow : Delta.Y);
  bool more = true;
  TDrawBuffer b;
  for (int y = onlyRow >= 0 ? onlyRow : 0; y < (onlyRow >= 0 ? onlyRow + 1 : Size.Y); ++y) {
    b.MoveChar(0, ' ', normal, Size.X);
    if (more) {
      // The last line runs to the end of the text: no need to look for its end, which on
      // a text without line ends would mean scanning all of it for each paint.
      bool lastLine = Delta.Y + y >= Limit.Y - 1;
      TBufPos end = lastLine ? BufLen : LineEnd(p);
      int col = 0;
      for (TBufPos q = p; q < end && col < Delta.X + Size.X; ++q) {
        char c = BufChar(q);
        TAttr a = (q >= SelStart && q < SelEnd) ? selected : normal;
        int next = c == '\t' ? (col | 7) + 1 : col + 1;
        int from = std::max(col, Delta.X), to = std::min(next, Delta.X + Size.X);
        if (from < to) b.MoveChar(from - Delta.X, c == '\t' ? ' ' : static_cast<uint8_t>(c), a, to - from);
        col = next;
      }
      if (lastLine) {
        more = false;
      } else {
        TBufPos n = NextLine(p);
        more = n > p && end < BufLen;
        p = n;
      }
    }
    WriteLine(0, y, Size.X, 1, b);
  }
}

// ---- editing

void TEditor::RecordUndo(TBufPos from, TBufPos to, TBufPos insLen) {
  if (!CanUndo) return;
  TBufPos regionEnd = UndoPos + UndoInsLen;
  if (UndoOpen && from <= regionEnd && to >= UndoPos) {
    // The edit touches the open record: widen it by what it takes on either side.
    if (from < UndoPos) {
      std::string before = Text(from, UndoPos);
      UndoHead.append(before.rbegin(), before.rend());
    }
    if (to > regionEnd) {
      TSpans after = Spans(regionEnd, to);
      UndoDeleted.append(after.First).append(after.Second);
    }
    TBufPos start = std::min(from, UndoPos);
    TBufPos end = std::max(to, regionEnd);
    UndoInsLen = end - start - (to - from) + insLen;
    UndoPos = start;
  } else {
    UndoPos = from;
    UndoHead.clear();
    UndoDeleted = Text(from, to);
    UndoInsLen = insLen;
  }
  UndoOpen = true;
}

bool TEditor::ReplaceRange(TBufPos from, TBufPos to, std::string_view text) {
  from = std::min(from, BufLen);
  to = std::clamp(to, from, BufLen);
  uint64_t need = uint64_t{BufLen} - (to - from) + text.size();
  if (need > MaxBufSize || (need > BufSize && !SetBufSize(need))) {
    EditorDialog(edOutOfMemory, nullptr);
    return false;
  }
  RecordUndo(from, to, static_cast<TBufPos>(text.size()));
  SetCurPtr(from, false);
  TSpans gone = Spans(from, to);
  bool lineBreaks = text.find_first_of("\r\n") != std::string_view::npos ||
                    gone.First.find_first_of("\r\n") != std::string_view::npos ||
                    gone.Second.find_first_of("\r\n") != std::string_view::npos;
  if (lineBreaks || (ChangedLine >= 0 && ChangedLine != CurPos.Y)) ChangedAll = true;
  else ChangedLine = CurPos.Y;
  if (from <= KnownLinePtr) KnownLine = -1;
  if (FirstLfKnown && from <= FirstLf) FirstLfKnown = false;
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
  TextLoaded();
  return true;
}

void TEditor::TextLoaded() {
  ChangedAll = true;
  CurPos = {0, 0};
  Delta = {0, 0};
  Limit.Y = CountLines(0, BufLen) + 1;
  KnownLine = 0;
  KnownLinePtr = 0;
  FirstLfKnown = false;
  UndoHead.clear();
  UndoDeleted.clear();
  UndoInsLen = 0;
  UndoOpen = false;
  Modified = false;
  DoUpdate();
}

bool TEditor::InsertText(std::string_view text, bool selectText) {
  TBufPos start = HasSelection() ? SelStart : CurPtr, end = HasSelection() ? SelEnd : CurPtr;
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
  // The system clipboard too, where the terminal takes it (OSC 52).
  if (ok && TProgram::Driver) TProgram::Driver->SetClipboard(Text(SelStart, SelEnd));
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
  // Pasted line ends become this text's kind, so a paste never mixes the two.
  InsertText(WithLineBreaks(Clipboard->Text(Clipboard->SelStart, Clipboard->SelEnd)), false);
  CloseUndo();
}

void TEditor::Undo() {
  if (!CanUndo || !HasUndo()) return;
  TBufPos pos = UndoPos, len = UndoInsLen;
  std::string restore(UndoHead.rbegin(), UndoHead.rend());
  restore += UndoDeleted;
  UndoOpen = false;
  // The record becomes its own inverse, so a second undo redoes.
  ReplaceRange(pos, pos + len, restore);
  UndoOpen = false;
  SetSelect(pos, pos + static_cast<TBufPos>(restore.size()), false);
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
  std::string text(LineBreak());
  if (AutoIndent) {
    TBufPos s = LineStart(CurPtr);
    for (TBufPos q = s; q < CurPtr && (BufChar(q) == ' ' || BufChar(q) == '\t'); ++q)
      text.push_back(BufChar(q));
  }
  InsertText(text, false);
}

void TEditor::DeleteRangeCmd(TBufPos from, TBufPos to, bool delSelect) {
  if (delSelect && HasSelection()) { DeleteSelect(); return; }
  if (from >= to) return;
  ReplaceRange(from, to, {});
  TrackCursor(false);
  DoUpdate();
}

// ---- events

namespace {
// The key tables: what each key, or second key of a prefix, does in the editor.
struct TKeyCommand {
  uint16_t Key;
  uint16_t Command;
};

// Keys without a character: the cursor block and the function keys.
constexpr TKeyCommand SpecialKeys[] = {
    {kbLeft, cmCharLeft},      {kbRight, cmCharRight},     {kbCtrlLeft, cmWordLeft},
    {kbCtrlRight, cmWordRight}, {kbHome, cmLineStart},     {kbEnd, cmLineEnd},
    {kbUp, cmLineUp},          {kbDown, cmLineDown},       {kbPgUp, cmPageUp},
    {kbPgDn, cmPageDown},      {kbCtrlHome, cmTextStart},  {kbCtrlPgUp, cmTextStart},
    {kbCtrlEnd, cmTextEnd},    {kbCtrlPgDn, cmTextEnd},    {kbIns, cmInsMode},
    {kbDel, cmDelChar},        {kbShiftDel, cmCut},        {kbCtrlIns, cmCopy},
    {kbShiftIns, cmPaste},     {kbCtrlDel, cmClear},       {kbAltBack, cmUndo},
};

// Control characters. Ctrl+Q and Ctrl+K are prefixes (below); Tab (Ctrl+I) is typed.
constexpr TKeyCommand ControlKeys[] = {
    {kbCtrlA, cmWordLeft},  {kbCtrlC, cmPageDown},    {kbCtrlD, cmCharRight},
    {kbCtrlE, cmLineUp},    {kbCtrlF, cmWordRight},   {kbCtrlG, cmDelChar},
    {kbCtrlH, cmBackSpace}, {kbCtrlL, cmSearchAgain}, {kbCtrlM, cmNewLine},
    {kbCtrlO, cmIndentMode}, {kbCtrlR, cmPageUp},     {kbCtrlS, cmCharLeft},
    {kbCtrlT, cmDelWord},   {kbCtrlU, cmUndo},        {kbCtrlV, cmInsMode},
    {kbCtrlX, cmLineDown},  {kbCtrlY, cmDelLine},
};

// Second keys, by letter (typed plain, shifted or with Ctrl).
constexpr TKeyCommand CtrlQKeys[] = {
    {'A', cmReplace},   {'F', cmFind},      {'H', cmDelStart}, {'Y', cmDelEnd},
    {'S', cmLineStart}, {'D', cmLineEnd},   {'R', cmTextStart}, {'C', cmTextEnd},
};
constexpr TKeyCommand CtrlKKeys[] = {
    {'B', cmStartSelect}, {'K', cmCopy}, {'C', cmPaste}, {'Y', cmCut}, {'H', cmHideSelect},
};

template <size_t N>
uint16_t Lookup(const TKeyCommand (&table)[N], uint16_t key) {
  for (const TKeyCommand& k : table)
    if (k.Key == key) return k.Command;
  return 0;
}
}  // namespace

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
    cmd = prefix == kbCtrlQ ? Lookup(CtrlQKeys, static_cast<uint8_t>(letter))
                            : Lookup(CtrlKKeys, static_cast<uint8_t>(letter));
    if (!cmd) { ClearEvent(event); return true; }  // an unknown second key is dropped
  } else if (ch == 0) {
    cmd = Lookup(SpecialKeys, code);
  } else if (ch < 0x20 && !(event.KeyDown.ControlKeyState & kbPaste)) {
    if (ch == kbCtrlQ || ch == kbCtrlK) {
      KeyState = ch;
      ClearEvent(event);
      return true;
    }
    cmd = Lookup(ControlKeys, ch);  // Tab (9) is typed; Esc and the rest go on
  }
  if (!cmd) return false;
  KeyShift = event.KeyDown.ControlKeyState & kbShift;
  event.What = evCommand;
  event.Message.Command = cmd;
  event.Message.InfoPtr = nullptr;
  return true;
}

bool TEditor::DoCommand(uint16_t command, bool extend) {
  auto move = [&](TBufPos p) {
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
      TBufPos p = LineMove(CurPtr, page);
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
    // The clipboard commands end a block being marked with Ctrl+K B.
    case cmCut: Selecting = false; ClipCut(); break;
    case cmCopy: Selecting = false; ClipCopy(); break;
    case cmPaste: Selecting = false; ClipPaste(); break;
    case cmClear: Selecting = false; CloseUndo(); DeleteSelect(); CloseUndo(); break;
    case cmUndo: Undo(); break;
    case cmFind: Find(); break;
    case cmReplace: Replace(); break;
    case cmSearchAgain: DoSearchReplace(); break;
    default: return false;
  }
  return true;
}

TBufPos TEditor::PosAt(TPoint local) const {
  int line = std::clamp(Delta.Y + local.Y, 0, std::max(0, Limit.Y - 1));
  return CharPtr(LineStartOf(line), std::max(0, Delta.X + local.X));
}

void TEditor::HandleMouse(TEvent& event) {
  bool extend = event.Mouse.ControlKeyState & kbShift;
  CloseUndo();
  if (event.Mouse.EventFlags & meDoubleClick) {
    TBufPos p = PosAt(MakeLocal(event.Mouse.Where));
    TBufPos a = p, b = p;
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
          InsertText(LineBreak(), false);  // pasted text keeps its own indentation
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
