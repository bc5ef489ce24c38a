/*
 * A text editor view over a gap buffer, with cursor, selection, undo, clipboard and drawing.
 * ConvertKey turns keys into commands and DoCommand carries them out; edits go through
 * ReplaceRange, while a text loaded as a whole goes through TextLoaded. After a change,
 * TrackCursor and DoUpdate bring the view, scroll bars and indicator in line with the cursor. Line
 * numbers and columns are not stored for the text: they are worked out from a few remembered
 * positions, which an edit has to correct or forget.
 */
#include "tui/editor/editor.h"
#include "tui/screen.h"

#include <algorithm>
#include <cstdlib>

#include "tui/editor/editor_scan.h"
#include "tui/group.h"
#include "tui/program.h"
#include "tui/status_line.h"

TEditor* Clipboard = nullptr;

namespace {
// Bytes from 0x80 up count as part of a word. The cast matters where char is signed: such a byte
// would be negative and fail the last test.
bool IsWordChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
         u >= 0x80;
}
int CountLF(std::string_view s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// First position in [from, to) of the text that holds a or b (to when none does).
TBufPos FindEither(const TGapBuffer& t, TBufPos from, TBufPos to, char a, char b) {
  // The gap can split the range in two spans. An index in the second is counted on from the length
  // of the first, so a miss in both comes out as to.
  TGapBuffer::TSpans s = t.Spans(from, to);
  size_t i = editor_scan::FindEither(s.First.data(), s.First.size(), a, b);
  if (i < s.First.size()) return from + static_cast<TBufPos>(i);
  i = editor_scan::FindEither(s.Second.data(), s.Second.size(), a, b);
  return from + static_cast<TBufPos>(s.First.size() + i);
}

// Column after s (on one line) from column col.
int AdvanceText(std::string_view s, int col) {
  for (;;) {
    size_t t = s.find('\t');
    if (t == std::string_view::npos) return col + static_cast<int>(s.size());
    // Tab stops are 8 columns apart: a tab at column 3 leads to (3 | 7) + 1 = 8, one at column 8
    // to 16.
    col = ((col + static_cast<int>(t)) | 7) + 1;
    s.remove_prefix(t + 1);
  }
}
}  // namespace

TEditor::TEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                 TIndicator* indicator, uint32_t bufSize)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), Indicator(indicator) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Options |= ofSelectable;
  EventMask = evMouseDown | evMouseWheel | evKeyDown | evCommand | evBroadcast;
  ShowCursor();
  // A constructor can't return failure, so it is kept in IsValid, which Valid reports when asked
  // with cmValid.
  if (!SetBufSize(bufSize)) IsValid = false;
  Limit = {MaxLineLength, 1};
  DoUpdate();
}

TEditor::~TEditor() {
  // Neither the global pointer nor the idle task set in SetCurPtr, which captures this, may
  // outlive the editor.
  if (Clipboard == this) Clipboard = nullptr;
  TProgram::DropIdleTask(this);
}

bool TEditor::Valid(uint16_t command) { return command != cmValid || IsValid; }

// ---- positions

TBufPos TEditor::LineStart(TBufPos p) const { return FindBackward(p, '\n'); }

TBufPos TEditor::LineEnd(TBufPos p) const {
  p = std::min(p, BufLen);
  TBufPos q = FindForward(p, '\n');
  // A CR LF line ends before its CR. The test q > p keeps the result from falling behind p when p
  // already stands between the two.
  if (q < BufLen && q > p && BufChar(q - 1) == '\r') --q;
  return q;
}

TBufPos TEditor::NextLine(TBufPos p) const {
  TBufPos q = FindForward(p, '\n');
  // The last line has no line feed, so its next line is the end of the text.
  return q < BufLen ? q + 1 : q;
}

TBufPos TEditor::PrevLine(TBufPos p) const {
  TBufPos s = LineStart(p);
  // PrevChar steps back over the line break, one byte or two, onto the line above, whose start is
  // then looked for.
  return s == 0 ? 0 : LineStart(PrevChar(s));
}

TBufPos TEditor::NextChar(TBufPos p) const {
  if (p >= BufLen) return BufLen;
  // CR LF counts as one character, so that moving and deleting take the pair whole.
  if (BufChar(p) == '\r' && p + 1 < BufLen && BufChar(p + 1) == '\n') return p + 2;
  return p + 1;
}

TBufPos TEditor::PrevChar(TBufPos p) const {
  if (p == 0) return 0;
  if (p >= 2 && BufChar(p - 1) == '\n' && BufChar(p - 2) == '\r') return p - 2;
  return p - 1;
}

// Skips the rest of the word at p, then what lies between, line ends included, and so stops where
// the next word begins.
TBufPos TEditor::NextWord(TBufPos p) const {
  while (p < BufLen && IsWordChar(BufChar(p))) ++p;
  while (p < BufLen && !IsWordChar(BufChar(p))) ++p;
  return p;
}

// The mirror of NextWord: first back over what is not a word, then to the start of the word before
// it.
TBufPos TEditor::PrevWord(TBufPos p) const {
  while (p > 0 && !IsWordChar(BufChar(p - 1))) --p;
  while (p > 0 && IsWordChar(BufChar(p - 1))) --p;
  return p;
}


TBufPos TEditor::CharPtr(TBufPos lineStart, int col) const {
  int c = 0;
  return ColumnPtr(lineStart, c, col);
}

// Gives the column of to when from stands at col. Stretches without tabs add their length; a tab
// rounds up to the next stop.
int TEditor::Advance(TBufPos from, TBufPos to, int col) const {
  while (from < to) {
    TBufPos t = FindEither(*this, from, to, '\t', '\t');
    col += static_cast<int>(t - from);
    if (t >= to) break;
    col = (col | 7) + 1;
    from = t + 1;
  }
  return col;
}

// Walks from p, which stands at col, towards column want and leaves in col the column reached. A
// tab that would pass want stops the walk in front of it: with a tab at column 2 and want 5 the
// next stop is 8, so the tab's own position comes back with col 2. A line too short for want gives
// its end.
TBufPos TEditor::ColumnPtr(TBufPos p, int& col, int want) const {
  TBufPos start = p;
  while (col < want && p < BufLen) {
    // Each character takes at least one column: the place is at most want - col away.
    auto limit = static_cast<TBufPos>(std::min<uint64_t>(BufLen, uint64_t{p} + static_cast<uint64_t>(want - col)));
    TBufPos t = FindEither(*this, p, limit, '\t', '\n');
    col += static_cast<int>(t - p);
    p = t;
    // Nothing found before limit: now either col equals want or p is at the end of the text, and
    // the loop's own test ends the walk.
    if (t == limit) continue;
    if (BufChar(t) == '\n') break;
    int next = (col | 7) + 1;  // a tab
    if (next > want) return p;
    col = next;
    ++p;
  }
  // The line ends before the CR of a CR LF.
  if (p < BufLen && p > start && BufChar(p) == '\n' && BufChar(p - 1) == '\r') {
    --p;
    --col;
  }
  return p;
}

// Expects p on the cursor's line. It counts from the nearest known place at or before p, so a
// small move in a very long line does not scan it from the start. Counting back works too: with
// the cursor at column 500 and p ten characters before it, no tab between, the answer is 490.
int TEditor::CurLineColumn(TBufPos p) const {
  struct { TBufPos Ptr; int Col; } known[] = {{CurLineStart, 0}, {CurPtr, CurPos.X}, {MarkPtr, MarkCol}};
  int n = HaveMark ? 3 : 2;
  int best = 0;
  for (int i = 1; i < n; ++i)
    if (known[i].Ptr <= p && known[i].Ptr >= known[best].Ptr) best = i;
  // From a known column behind p, back one column a character while no tab is between.
  for (int i = 1; i < n; ++i)
    if (known[i].Ptr > p && known[i].Ptr - p < p - known[best].Ptr &&
        FindEither(*this, p, known[i].Ptr, '\t', '\t') == known[i].Ptr)
      return known[i].Col - static_cast<int>(known[i].Ptr - p);
  return Advance(known[best].Ptr, p, known[best].Col);
}

// Finds where the cursor's line meets the view's left edge, starting from the line start, the mark
// or the cursor, and keeps the result as the new mark, so that the next redraw begins there at
// once. The col given back can be less than Delta.X when a tab crosses the edge or the line is
// short.
TBufPos TEditor::CurLineDrawStart(int& col) {
  int want = Delta.X;
  TBufPos p = CurLineStart;
  col = 0;
  if (HaveMark && MarkCol <= want && MarkCol >= col) { p = MarkPtr; col = MarkCol; }
  if (CurPos.X <= want && CurPos.X >= col) { p = CurPtr; col = CurPos.X; }
  int back = CurPos.X - want;
  // Going back must be shorter than going on from p, and must stay within the line: with tabs in
  // it, a line has more columns than bytes.
  if (back > 0 && back < want - col && static_cast<TBufPos>(back) <= CurPtr - CurLineStart) {
    // Back from the cursor, when no tab is between.
    TBufPos q = CurPtr - static_cast<TBufPos>(back);
    if (FindEither(*this, q, CurPtr, '\t', '\t') == CurPtr) { p = q; col = want; }
  }
  p = ColumnPtr(p, col, want);
  MarkPtr = p;
  MarkCol = col;
  HaveMark = true;
  return p;
}

TBufPos TEditor::LfPos(TBufPos p) const { return FindForward(p, '\n'); }

// Returns the position count lines away at the cursor's column, or at the end of a shorter line. A
// move past the first or last line is cut to that line, and if the cursor is already there its
// position comes back unchanged.
TBufPos TEditor::LineMove(int count) const {
  int line = std::clamp(CurPos.Y + count, 0, std::max(0, Limit.Y - 1));
  if (line == CurPos.Y) return CurPtr;
  int col = 0;
  return ColumnPtr(LineStartOf(line), col, CurPos.X);
}

// Gives the start of row y of the view, or BufLen when the text ends above it. RowStarts holds
// line starts from line RowsTop on, and is first moved to the present Delta.Y, then filled just as
// far as y needs.
TBufPos TEditor::RowStart(int y) const {
  if (RowsTop != Delta.Y) {
    int shift = Delta.Y - RowsTop;
    if (shift > 0 && shift < static_cast<int>(RowStarts.size())) {
      RowStarts.erase(RowStarts.begin(), RowStarts.begin() + shift);
    } else if (shift < 0 && -shift < Size.Y && !RowStarts.empty()) {
      // Scrolled up a little: the lines above are found back from the first one known.
      std::vector<TBufPos> above(static_cast<size_t>(-shift));
      TBufPos s = RowStarts.front();
      for (size_t i = above.size(); i-- > 0;) above[i] = s = PrevLine(s);
      RowStarts.insert(RowStarts.begin(), above.begin(), above.end());
    } else {
      // Scrolled too far for any known row to help.
      RowStarts.clear();
    }
    RowsTop = Delta.Y;
  }
  if (RowStarts.empty()) RowStarts.push_back(LineStartOf(Delta.Y));
  while (static_cast<int>(RowStarts.size()) <= y) {
    TBufPos lf = LfPos(RowStarts.back());
    if (lf >= BufLen) return BufLen;
    RowStarts.push_back(lf + 1);
  }
  return RowStarts[static_cast<size_t>(y)];
}

// Avoids searching a long line where it can: the last line ends at BufLen, and a line in view ends
// one before the start of the next row, which is often known already.
TBufPos TEditor::CurLineEnd() const {
  int y = CurPos.Y - Delta.Y;
  TBufPos lf;
  if (CurPos.Y >= Limit.Y - 1) lf = BufLen;
  else if (y >= 0 && y < Size.Y) lf = RowStart(y + 1) - 1;
  else lf = LfPos(CurPtr);
  if (lf < BufLen && lf > CurPtr && BufChar(lf - 1) == '\r') --lf;
  return lf;
}

// Walks line by line from the nearest line whose start is known, and remembers where it arrived,
// so that a later call close by has a short way to go.
TBufPos TEditor::LineStartOf(int line) const {
  int last = std::max(0, Limit.Y - 1);
  line = std::clamp(line, 0, last);
  if (line >= RowsTop && line - RowsTop < static_cast<int>(RowStarts.size()))
    return RowStarts[static_cast<size_t>(line - RowsTop)];
  // Start from whichever known line start is nearest.
  struct { int Line; TBufPos Ptr; bool Valid; } known[] = {
      {0, 0, true},
      {CurPos.Y, CurLineStart, true},
      {KnownLine, KnownLinePtr, KnownLine >= 0},
      {last, 0, true},
  };
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (known[i].Valid && std::abs(known[i].Line - line) < std::abs(known[best].Line - line)) best = i;
  int from = known[best].Line;
  // The last line's start is looked for only when it was chosen, which spares a search back from
  // the end in the other cases.
  TBufPos s = best == 3 ? LineStart(BufLen) : known[best].Ptr;
  for (; from < line && LfPos(s) < BufLen; ++from) s = LfPos(s) + 1;
  for (; from > line && s > 0; --from) s = PrevLine(s);
  // from has counted the lines really passed, so number and position stay a true pair even if the
  // walk stopped early.
  KnownLine = from;
  KnownLinePtr = s;
  return s;
}

int TEditor::CountLines(TBufPos from, TBufPos to) const {
  return static_cast<int>(Count(from, to, '\n'));
}

// The first line end decides for the whole text. Its place is kept until an edit touches it or
// comes before it.
std::string_view TEditor::LineBreak() const {
  if (!FirstLfKnown) {
    FirstLf = FindForward(0, '\n');
    FirstLfKnown = true;
  }
  if (FirstLf >= BufLen) return "\n";  // a text without line ends yet takes Linux's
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
    // A CR is part of the line end only directly before the LF; elsewhere it is copied as text.
    // With "\n" as the break, "a\r\nb\n" becomes "a\nb\n".
    size_t end = lf > i && text[lf - 1] == '\r' ? lf - 1 : lf;
    out.append(text.substr(i, end - i)).append(br);
    i = lf + 1;
  }
  return out;
}

// ---- cursor, selection, scrolling

void TEditor::SetCurPtr(TBufPos p, bool extend) {
  p = std::min(p, BufLen);
  // The end of the selection that stays put is the one away from the cursor, so it must be read
  // before CurPtr changes. With 10 to 20 selected and the cursor at 20 the anchor is 10, and
  // extending to 5 selects 5 to 10.
  TBufPos anchor = !HasSelection() ? CurPtr : CurPtr == SelStart ? SelEnd : SelStart;
  // CursorAt is the position CurPos and CurLineStart were worked out for. When CurPtr was changed
  // by other means, they are counted afresh from the start of the text.
  if (CurPtr != CursorAt) {
    CurPos.Y = CountLines(0, CurPtr);
    CurLineStart = LineStart(CurPtr);
    CurPos.X = Advance(CurLineStart, CurPtr, 0);
    HaveMark = false;
  }
  bool sameLine = p >= CurLineStart && (p <= CurPtr || FindEither(*this, CurPtr, p, '\n', '\n') == p);
  if (sameLine) {
    CurPos.X = CurLineColumn(p);
  } else {
    // The line number is counted from the cursor or from either end of the text (whose
    // line is known), whichever is nearest.
    TBufPos distance = p > CurPtr ? p - CurPtr : CurPtr - p;
    // Counting back from the end takes Limit.Y as the true number of lines, so ReplaceRange calls
    // this while the text and Limit.Y still agree.
    if (p < distance) CurPos.Y = CountLines(0, p);
    else if (BufLen - p < distance) CurPos.Y = Limit.Y - 1 - CountLines(p, BufLen);
    else if (p > CurPtr) CurPos.Y += CountLines(CurPtr, p);
    else CurPos.Y -= CountLines(p, CurPtr);
    CurLineStart = LineStart(p);
    HaveMark = false;
    CurPos.X = Advance(CurLineStart, p, 0);
  }
  CurPtr = CursorAt = p;  // the gap stays: the next edit brings it here
  // Far from the gap, it follows while the user pauses, a slice at a time, so that the
  // first key there does not move the whole text at once.
  constexpr TBufPos FarGap = TBufPos{1} << 20, GapSlice = TBufPos{2} << 20;
  // The task reads CurPtr when it runs, so it follows a cursor that has moved on since.
  if ((p > GapPos() ? p - GapPos() : GapPos() - p) > FarGap)
    TProgram::SetIdleTask(this, [this] {
      return MoveGapToward(CurPtr, GapSlice) ? TProgram::IdleDone : TProgram::IdleAgain;
    });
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
  // SetCurPtr collapses the selection to the cursor, so the two ends are set after it. The
  // cursor's side matters later: extending keeps the opposite end.
  SetCurPtr(curStart ? from : to, false);
  SelStart = from;
  SelEnd = to;
}

void TEditor::ScrollTo(int x, int y) {
  x = std::clamp(x, 0, std::max(0, Limit.X - Size.X));
  y = std::clamp(y, 0, std::max(0, Limit.Y - Size.Y));
  // Nothing is redrawn when the view stays where it is; callers that changed the text or the
  // cursor call DoUpdate themselves.
  if (x == Delta.X && y == Delta.Y) return;
  Delta = {x, y};
  DoUpdate();
}

void TEditor::TrackCursor(bool center) {
  // When the cursor leaves the view sideways, the view jumps a quarter of its width past
  // it: typing on at the right edge then redraws the line once per quarter, not per key.
  int x = Delta.X;
  // In a view 80 wide the jump is 20: a cursor reaching column 80 from Delta.X 0 gives 80 - 80 + 1
  // + 20 = 21, which leaves it at column 59 of the view.
  int jump = std::max(1, Size.X / 4);
  if (CurPos.X >= Delta.X + Size.X) x = CurPos.X - Size.X + 1 + jump;
  else if (CurPos.X < Delta.X) x = CurPos.X - jump;
  // Keeps the cursor in view where the jump goes too far: with the cursor at column 5 and a jump
  // of 20 to the left, -15 becomes 0.
  x = std::clamp(x, std::max(0, CurPos.X - Size.X + 1), CurPos.X);
  // The scroll range reaches the cursor, and the view a jump past it.
  Limit.X = std::max({MaxLineLength, CurPos.X + 1, x + Size.X});
  int y = center ? CurPos.Y - Size.Y / 2 : std::clamp(Delta.Y, CurPos.Y - Size.Y + 1, CurPos.Y);
  ScrollTo(x, y);
}

void TEditor::JumpTo(TBufPos p) {
  SetCurPtr(p, false);
  TrackCursor(true);
  DoUpdate();  // the indicator and the cursor, when the view did not scroll
}

void TEditor::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  // A larger view may now reach past the scroll range, so the offsets are pulled back before
  // drawing.
  Delta.X = std::clamp(Delta.X, 0, std::max(0, Limit.X - Size.X));
  Delta.Y = std::clamp(Delta.Y, 0, std::max(0, Limit.Y - Size.Y));
  DoUpdate();
}

void TEditor::DoUpdate() {
  // While this is set, HandleEvent ignores cmScrollBarChanged. The bars are set one after the
  // other, and a broadcast from the first would otherwise scroll to the old value of the second.
  InUpdate = true;
  Limit.X = std::max({MaxLineLength, CurPos.X + 1, Delta.X + Size.X});
  if (HScrollBar)
    HScrollBar->SetParams(Delta.X, 0, std::max(0, Limit.X - Size.X), std::max(1, Size.X / 2), 1);
  if (VScrollBar)
    VScrollBar->SetParams(Delta.Y, 0, std::max(0, Limit.Y - Size.Y), std::max(1, Size.Y - 1), 1);
  if (Indicator) Indicator->SetValue(CurPos, Modified);
  SetCursor(CurPos.X - Delta.X, CurPos.Y - Delta.Y);
  if (Overwrite) BlockCursor(); else NormalCursor();
  // Command states are shared by the whole program, so an inactive editor leaves them alone.
  if (State & sfActive) UpdateCommands();
  DrawView();
  InUpdate = false;
}

void TEditor::UpdateCommands() {
  auto set = [](uint16_t cmd, bool on) { if (on) EnableCommand(cmd); else DisableCommand(cmd); };
  set(cmUndo, CanUndo && HasUndo());
  set(cmRedo, CanUndo && HasRedo());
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
    else DisableCommands({cmUndo, cmRedo, cmCut, cmCopy, cmPaste, cmClear, cmFind, cmReplace,
                          cmSearchAgain, cmSave, cmSaveAs});
  }
}

// ---- drawing

void TEditor::Draw() {
  TAttr normal = GetColor(crScrollerNormal), selected = GetColor(crScrollerSelected);
  // In a partial paint, typing on one line redraws only that row: the other rows on
  // screen still show what they showed.
  int onlyRow = -1;
  // One row is enough when a single line changed, the view has not scrolled since the last
  // painting and no selection is or was shown, as a selection can colour other rows. A changed
  // line above the view makes onlyRow negative, and the loop below then draws the whole view.
  if (TScreen::PartialPaint && !ChangedAll && ChangedLine >= 0 && Delta == PaintedDelta &&
      !HasSelection() && !PaintedSelection)
    onlyRow = ChangedLine - Delta.Y;
  // These describe what changed since the last painting, so they start anew here, before the early
  // return for a line below the view.
  ChangedAll = false;
  ChangedLine = -1;
  PaintedDelta = Delta;
  PaintedSelection = HasSelection();
  if (onlyRow >= Size.Y) return;
  TDrawBuffer b;
  int right = Delta.X + Size.X;
  for (int y = onlyRow >= 0 ? onlyRow : 0; y < (onlyRow >= 0 ? onlyRow + 1 : Size.Y); ++y) {
    // Blanks first, so that the space after a line's end and the rows below the text need no
    // drawing of their own.
    b.MoveChar(0, ' ', normal, Size.X);
    int line = Delta.Y + y;
    if (line < Limit.Y) {
      // From the first character shown to the line's end or the view's right edge.
      int col = 0;
      TBufPos q = line == CurPos.Y ? CurLineDrawStart(col) : ColumnPtr(RowStart(y), col, Delta.X);
      for (; q < BufLen && col < right; ++q) {
        char c = BufChar(q);
        if (c == '\n' || (c == '\r' && q + 1 < BufLen && BufChar(q + 1) == '\n')) break;
        TAttr a = (q >= SelStart && q < SelEnd) ? selected : normal;
        int next = c == '\t' ? (col | 7) + 1 : col + 1;
        // Cuts a tab at the edges of the view: with Delta.X 10, a tab from column 8 to 16 fills
        // columns 10 to 15, six cells from view column 0.
        int from = std::max(col, Delta.X), to = std::min(next, right);
        if (from < to) b.MoveChar(from - Delta.X, c == '\t' ? ' ' : static_cast<uint8_t>(c), a, to - from);
        col = next;
      }
    }
    WriteLine(0, y, Size.X, 1, b);
  }
}

// ---- editing

void TEditor::RecordUndo(TBufPos from, TBufPos to, TBufPos insLen) {
  // Has to run before the text changes, as it copies the bytes about to go. Undo and Redo edit
  // through ReplaceRange too, and Replaying keeps those edits from being recorded again.
  if (!CanUndo || Replaying) return;
  TUndoRecord* r = UndoOpen ? History.Newest() : nullptr;
  TBufPos regionEnd = r ? r->Pos + r->InsLen : 0;
  // The open record's text now stands from Pos to regionEnd. An edit that overlaps or adjoins this
  // range is merged, so a run of typing grows one record; an edit elsewhere starts another.
  if (r && from <= regionEnd && to >= r->Pos) {
    // The edit touches the open record: widen it by what it takes on either side.
    if (from < r->Pos) {
      std::string before = Text(from, r->Pos);
      // Head holds its bytes in reverse, so growing at the front is a plain append. Backspacing
      // over "abc" leaves "c" in Deleted and "ba" in Head.
      r->Head.append(before.rbegin(), before.rend());
    }
    if (to > regionEnd) {
      TSpans after = Spans(regionEnd, to);
      r->Deleted.append(after.First).append(after.Second);
    }
    TBufPos start = std::min(from, r->Pos);
    TBufPos end = std::max(to, regionEnd);
    // The present extent, less what is taken, plus what comes in. Typing one character at 13
    // behind a record of 3 bytes at 10 gives 13 - 10 - 0 + 1 = 4.
    r->InsLen = end - start - (to - from) + insLen;
    r->Pos = start;
    History.Grew();
  } else {
    TUndoRecord n;
    n.Pos = from;
    n.Deleted = Text(from, to);
    n.InsLen = insLen;
    n.Joined = JoinUndo;
    History.Push(std::move(n));
  }
  UndoOpen = true;
}

// Inserting, deleting and replaying undo records edit through here. The order matters: undo is
// recorded and the cursor and remembered positions are adjusted while the old text still stands,
// then the bytes change, then line and column are moved past the new text. False means the buffer
// could not grow, and the text and its history are as before.
bool TEditor::ReplaceRange(TBufPos from, TBufPos to, std::string_view text) {
  from = std::min(from, BufLen);
  to = std::clamp(to, from, BufLen);
  // Reckoned in 64 bits, so that a big text and a big insertion cannot wrap round before the
  // comparison with MaxBufSize.
  uint64_t need = uint64_t{BufLen} - (to - from) + text.size();
  if (need > MaxBufSize || (need > BufSize && !SetBufSize(need))) {
    EditorDialog(edOutOfMemory, nullptr);
    return false;
  }
  RecordUndo(from, to, static_cast<TBufPos>(text.size()));
  TextReplacing(from, to);
  ++Changes;
  FirstChanged = std::min(FirstChanged, from);
  // Puts CurPos and CurLineStart at from, so CurPos.Y is the edited line in what follows.
  SetCurPtr(from, false);
  auto hasLineEnd = [](std::string_view t) {
    return editor_scan::FindEither(t.data(), t.size(), '\r', '\n') < t.size();
  };
  TSpans gone = Spans(from, to);
  bool lineBreaks = hasLineEnd(text) || hasLineEnd(gone.First) || hasLineEnd(gone.Second);
  // An edit inside one line leaves the other rows as they are. A line end coming or going, or a
  // second line changed since the last painting, needs a full redraw.
  if (lineBreaks || (ChangedLine >= 0 && ChangedLine != CurPos.Y)) ChangedAll = true;
  else ChangedLine = CurPos.Y;
  if (from <= KnownLinePtr) KnownLine = -1;
  // For a text without line ends FirstLf equals BufLen, so an edit at any place forgets it, and
  // the next LineBreak looks again.
  if (FirstLfKnown && from <= FirstLf) FirstLfKnown = false;
  // An edit at or behind the mark leaves the text before it, and so its column, unchanged; typing
  // to its right keeps it useful.
  if (HaveMark && from < MarkPtr) HaveMark = false;
  // Line starts behind the edit move with the text; new line ends forget them.
  auto n = static_cast<TBufPos>(text.size());
  // Starts behind from are dropped for RowStart to find again. One at from itself stays, since the
  // text before it is untouched.
  if (lineBreaks) {
    while (!RowStarts.empty() && RowStarts.back() > from) RowStarts.pop_back();
  } else {
    // Replacing 2 bytes with 5 moves the later starts on by 3.
    for (TBufPos& r : RowStarts)
      if (r > from) r = r - (to - from) + n;
  }
  // Counted before DeleteRange takes the line feeds away.
  Limit.Y -= CountLines(from, to);
  DeleteRange(from, to);
  InsertAtCursor(text);  // fits: checked above
  int lines = CountLF(text);
  Limit.Y += lines;
  CurPos.Y += lines;
  size_t lastLf = text.rfind('\n');
  // Without a line feed the column runs on from that of from, so tabs in the new text reach the
  // right stops; otherwise it starts at 0 after the last line feed.
  if (lastLf == std::string_view::npos) {
    CurPos.X = AdvanceText(text, CurPos.X);
  } else {
    CurLineStart = from + static_cast<TBufPos>(lastLf) + 1;
    HaveMark = false;
    CurPos.X = AdvanceText(text.substr(lastLf + 1), 0);
  }
  // CurPos fits CurPtr again, and CursorAt records it; otherwise the next SetCurPtr would count
  // from the start of the text.
  SelStart = SelEnd = CursorAt = CurPtr;
  if (!IsClipboard()) Modified = true;
  return true;
}

bool TEditor::SetEditorText(std::string_view text) {
  if (!SetText(text)) return false;
  TextLoaded();
  return true;
}

// Resets what was remembered about the former text. The undo history goes as well, since its
// records hold positions in that text.
void TEditor::TextLoaded() {
  ChangedAll = true;
  CurPos = {0, 0};
  Delta = {0, 0};
  // One more than the line feeds: an empty text has one line.
  Limit.Y = CountLines(0, BufLen) + 1;
  KnownLine = 0;
  KnownLinePtr = 0;
  CurLineStart = CursorAt = 0;
  HaveMark = false;
  RowStarts.clear();
  RowsTop = 0;
  FirstLfKnown = false;
  History.Clear();
  UndoOpen = false;
  ++Changes;
  FirstChanged = 0;
  Modified = false;
  TextReset();
  DoUpdate();
}

bool TEditor::InsertText(std::string_view text, bool selectText) {
  TBufPos start = HasSelection() ? SelStart : CurPtr, end = HasSelection() ? SelEnd : CurPtr;
  if (!ReplaceRange(start, end, text)) return false;
  // The cursor and SelEnd are now behind the new text, so moving SelStart back selects exactly
  // what was inserted.
  if (selectText) SelStart = start;
  TrackCursor(false);
  DoUpdate();
  return true;
}

bool TEditor::InsertFrom(TEditor* source) {
  if (!source) return false;
  // Text going into the clipboard is left selected, because ClipPaste takes the clipboard's
  // selection.
  return InsertText(source->Text(source->SelStart, source->SelEnd), IsClipboard());
}

void TEditor::DeleteSelect() {
  if (!HasSelection()) return;
  ReplaceRange(SelStart, SelEnd, {});
  TrackCursor(false);
  DoUpdate();
}

namespace {
// The hints shown in this run: a bit for each of Ctrl+S, Ctrl+F, Ctrl+C, Ctrl+V and the copy.
unsigned HintsShown = 0;
constexpr unsigned CopyHint = 1u << 4;

void ShowOnce(unsigned Bit, const std::string& Text) {
  if ((HintsShown & Bit) || Text.empty() || !StatusLine) return;
  // Marked after the checks above, so a hint that could not be shown is not used up.
  HintsShown |= Bit;
  StatusLine->SetNotice(Text);
}

// What a classic key does here, for the user who pressed it for what nano or micro does.
void HintClassicKey(uint8_t Ch, bool OverwriteAfter) {
  switch (Ch) {
    case kbCtrlS: ShowOnce(1u << 0, "Ctrl+S: cursor left (Save is F2)"); break;
    case kbCtrlF: ShowOnce(1u << 1, "Ctrl+F: word right (Find is Ctrl+Q F, Search again Ctrl+L)"); break;
    case kbCtrlC: ShowOnce(1u << 2, "Ctrl+C: page down (Copy is Ctrl+Ins or Ctrl+K K)"); break;
    case kbCtrlV:
      ShowOnce(1u << 3, std::string("Ctrl+V: overwrite mode ") + (OverwriteAfter ? "on" : "off") +
                            ", Ins toggles it (Paste is Shift+Ins)");
      break;
  }
}
}  // namespace

void TEditor::ResetFirstUseHints() { HintsShown = 0; }

// Tells whether the text reached the program's own clipboard, and ClipCut deletes only if so. A
// terminal that does not take the copy brings a notice, not a failure.
bool TEditor::ClipCopy() {
  if (!Clipboard || IsClipboard() || !HasSelection()) return false;
  bool ok = Clipboard->InsertFrom(this);
  // The system clipboard too, where the terminal takes it (OSC 52).
  if (ok && TProgram::Driver && !TProgram::Driver->SetClipboard(Text(SelStart, SelEnd)))
    ShowOnce(CopyHint, TProgram::Driver->ClipboardNotice());
  DoUpdate();
  return ok;
}

void TEditor::ClipCut() {
  // Closing the record before and after makes the cut an undo step of its own.
  CloseUndo();
  if (ClipCopy()) DeleteSelect();
  CloseUndo();
}

bool TEditor::PasteText(std::string_view text, bool more) {
  // A paste can come in several pieces. PasteOpen, set when more are to follow, keeps the next
  // piece from closing the record, so they undo as one step.
  if (!PasteOpen) CloseUndo();
  // Pasted line ends become this text's kind, so a paste never mixes the two.
  bool ok = LineBreak() == "\n" && text.find('\r') == std::string_view::npos
                ? InsertText(text, false)
                : InsertText(WithLineBreaks(text), false);
  if (ok && more) PasteOpen = true;
  else CloseUndo();
  return ok;
}

void TEditor::ClipPaste() {
  if (!Clipboard || IsClipboard() || !Clipboard->HasSelection()) return;
  PasteText(Clipboard->Text(Clipboard->SelStart, Clipboard->SelEnd));
}

// Puts the deleted text back and keeps what stood in its place, so the same record then serves the
// other direction. A record with 2 deleted and 3 inserted bytes becomes one with 3 deleted and 2
// inserted. On failure the record is unchanged, and the caller can return it to its list.
bool TEditor::Replay(TUndoRecord& r) {
  std::string restore = r.DeletedText();
  std::string taken = Text(r.Pos, r.Pos + r.InsLen);
  Replaying = true;
  bool ok = ReplaceRange(r.Pos, r.Pos + r.InsLen, restore);
  Replaying = false;
  if (!ok) return false;
  r.InsLen = static_cast<TBufPos>(restore.size());
  r.Head.clear();
  r.Deleted = std::move(taken);
  // Selects what was put back, with the cursor at its end.
  SetSelect(r.Pos, r.Pos + r.InsLen, false);
  return true;
}

void TEditor::Undo() {
  if (!CanUndo || !HasUndo()) return;
  CloseUndo();
  // A step's records are undone newest first; for Redo they wait in the opposite order.
  for (bool more = true; more;) {
    TUndoRecord r = History.TakeUndo();
    more = History.UndoContinues(r);
    // The record goes back where it came from, and the rest of the step is left undone.
    if (!Replay(r)) { History.PutUndo(std::move(r)); break; }
    History.PutRedo(std::move(r));
  }
  TrackCursor(false);
  DoUpdate();
}

void TEditor::Redo() {
  if (!CanUndo || !HasRedo()) return;
  CloseUndo();
  // Takes one record, then goes on while the next belongs to the same step.
  do {
    TUndoRecord r = History.TakeRedo();
    if (!Replay(r)) { History.PutRedo(std::move(r)); break; }
    History.PutUndo(std::move(r));
  } while (History.RedoContinues());
  TrackCursor(false);
  DoUpdate();
}

void TEditor::InsertChar(char c) {
  // At a line's end overwrite mode inserts, so that typing does not eat the line break and join
  // the lines.
  bool atLineEnd = CurPtr >= BufLen || BufChar(CurPtr) == '\n' ||
                   (BufChar(CurPtr) == '\r' && CurPtr + 1 < BufLen && BufChar(CurPtr + 1) == '\n');
  if (Overwrite && !HasSelection() && !atLineEnd) {
    // Selecting the character to be overwritten lets InsertText replace it in a single edit.
    SelStart = CurPtr;
    SelEnd = NextChar(CurPtr);
  }
  InsertText(std::string_view(&c, 1), false);
}

void TEditor::NewLine() {
  std::string text(LineBreak());
  if (AutoIndent) {
    // Copies only the blanks before the cursor: in a line indented by 4, with the cursor at column
    // 2, the new line gets 2.
    for (TBufPos q = CurLineStart; q < CurPtr && (BufChar(q) == ' ' || BufChar(q) == '\t'); ++q)
      text.push_back(BufChar(q));
  }
  InsertText(text, false);
}

void TEditor::DeleteRangeCmd(TBufPos from, TBufPos to, bool delSelect) {
  // With delSelect, a selection is removed in place of the given range, as Backspace and Del do.
  if (delSelect && HasSelection()) { DeleteSelect(); return; }
  // Empty at the edges of the text, for instance Backspace at position 0.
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
    {kbCtrlW, cmRedo},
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

// Returns 0 for a key not in the table, which ConvertKey takes as no command.
template <size_t N>
uint16_t Lookup(const TKeyCommand (&table)[N], uint16_t key) {
  for (const TKeyCommand& k : table)
    if (k.Key == key) return k.Command;
  return 0;
}
}  // namespace

// True means the key is used up: it became a command in event, or was dropped as a prefix or an
// unknown second key. False leaves it to HandleEvent, which may type it.
bool TEditor::ConvertKey(TEvent& event) {
  uint16_t code = event.KeyDown.KeyCode;
  uint8_t ch = event.KeyDown.CharCode();
  uint16_t cmd = 0;
  if (KeyState) {
    uint8_t prefix = KeyState;
    // Cleared at once, so a prefix counts for one key, known or not.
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
    // DoCommand has yet to switch Overwrite, so for cmInsMode the hint gets the state the key is
    // about to bring.
    if (cmd) HintClassicKey(ch, cmd == cmInsMode ? !Overwrite : Overwrite);
  }
  if (!cmd) return false;
  // Kept aside before the event is rewritten as a command; HandleEvent needs it to tell whether a
  // move extends the selection.
  KeyShift = event.KeyDown.ControlKeyState & kbShift;
  event.What = evCommand;
  event.Message.Command = cmd;
  event.Message.InfoPtr = nullptr;
  return true;
}

bool TEditor::DoCommand(uint16_t command, bool extend) {
  // Moving the cursor closes the undo record, so typing after a move is undone separately.
  auto move = [&](TBufPos p) {
    CloseUndo();
    SetCurPtr(p, extend);
    TrackCursor(false);
    DoUpdate();
  };
  // Deleting a word or a line is an undo step of its own, not part of a run of typing.
  auto deleteStep = [&](TBufPos from, TBufPos to) {
    CloseUndo();
    DeleteRangeCmd(from, to, false);
    CloseUndo();
  };
  switch (command) {
    case cmCharLeft: move(PrevChar(CurPtr)); break;
    case cmCharRight: move(NextChar(CurPtr)); break;
    case cmWordLeft: move(PrevWord(CurPtr)); break;
    case cmWordRight: move(NextWord(CurPtr)); break;
    case cmLineStart: move(CurLineStart); break;
    case cmLineEnd: move(CurLineEnd()); break;
    case cmLineUp: move(LineMove(-1)); break;
    case cmLineDown: move(LineMove(1)); break;
    case cmPageUp: case cmPageDown: {
      // One row less than the view, so a row of the old page stays in sight. View and cursor move
      // by the same count, which keeps the cursor on its screen row unless the text ends first.
      int page = std::max(1, Size.Y - 1) * (command == cmPageUp ? -1 : 1);
      TBufPos p = LineMove(page);
      ScrollTo(Delta.X, Delta.Y + page);
      move(p);
      break;
    }
    case cmTextStart: move(0); break;
    case cmTextEnd: move(BufLen); break;
    case cmNewLine: NewLine(); break;
    // Unlike the deletions below, Backspace and Del leave the undo record open, so a correction
    // while typing is part of the same step.
    case cmBackSpace: DeleteRangeCmd(PrevChar(CurPtr), CurPtr, true); break;
    case cmDelChar: DeleteRangeCmd(CurPtr, NextChar(CurPtr), true); break;
    case cmDelWord: deleteStep(CurPtr, NextWord(CurPtr)); break;
    case cmDelStart: deleteStep(CurLineStart, CurPtr); break;
    case cmDelEnd: deleteStep(CurPtr, CurLineEnd()); break;
    // Runs to the start of the next line, so the line break goes too.
    case cmDelLine: deleteStep(CurLineStart, NextLine(CurPtr)); break;
    case cmInsMode: Overwrite = !Overwrite; DoUpdate(); break;
    case cmIndentMode: AutoIndent = !AutoIndent; break;
    // SetCurPtr drops the old selection and makes the cursor the anchor; later moves extend from
    // there until Selecting is cleared.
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
    case cmRedo: Redo(); break;
    case cmFind: Find(); break;
    case cmReplace: Replace(); break;
    case cmSearchAgain: DoSearchReplace(); break;
    default: return false;
  }
  return true;
}

// Turns a point in the view into a text position. Points below the text go to the last line,
// points right of a line to its end.
TBufPos TEditor::PosAt(TPoint local) {
  int line = std::clamp(Delta.Y + local.Y, 0, std::max(0, Limit.Y - 1));
  int col = 0, want = std::max(0, Delta.X + local.X);
  // On the cursor's line the search can begin at the view's left edge. ColumnPtr walks forward
  // only, so a column left of the view has to start from the line start.
  TBufPos p = line == CurPos.Y && want >= Delta.X ? CurLineDrawStart(col) : LineStartOf(line);
  if (line != CurPos.Y || want < Delta.X) col = 0;
  return ColumnPtr(p, col, want);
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
    // Uses up the rest of the drag, so that a small movement does not change the selected word.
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
    // Clamped after scrolling, so the selection reaches the edge row or column now in view.
    m.X = std::clamp(m.X, 0, std::max(0, Size.X - 1));
    m.Y = std::clamp(m.Y, 0, std::max(0, Size.Y - 1));
    // The first pass sets the anchor, unless Shift extends the old selection; later passes extend
    // from it.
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
      // The wheel moves the view by three lines and leaves the cursor in its place in the text,
      // even out of sight.
      int dy = event.Mouse.Wheel == mwUp ? -3 : event.Mouse.Wheel == mwDown ? 3 : 0;
      ScrollTo(Delta.X, Delta.Y + dy);
      ClearEvent(event);
      return;
    }
    case evBroadcast:
      // The last test keeps a broadcast without a sender from matching an editor that has no
      // scroll bars.
      if (event.Message.Command == cmScrollBarChanged && !InUpdate &&
          (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar) &&
          event.Message.InfoPtr) {
        ScrollTo(HScrollBar ? HScrollBar->Value : Delta.X, VScrollBar ? VScrollBar->Value : Delta.Y);
      }
      return;
    case evKeyDown:
      // The event is now a command, handled below the switch, or was cleared, and then nothing
      // below applies.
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
  // InfoPtr must point to a std::string that lives through the call. Bit 0 of InfoLong says that
  // more pieces of this paste follow.
  if (event.What == evCommand && event.Message.Command == cmPasteText) {
    if (event.Message.InfoPtr)
      PasteText(*static_cast<const std::string*>(event.Message.InfoPtr), (event.Message.InfoLong & 1) != 0);
    ClearEvent(event);
    return;
  }
  if (event.What == evCommand) {
    bool extend = Selecting || KeyShift;
    // Holds for one command: left set, it would make a later one from a menu extend the selection.
    KeyShift = false;
    if (DoCommand(event.Message.Command, extend)) ClearEvent(event);
  }
}
