// TEditor: a text editing view on a gap buffer. Lines end with LF or CR LF; a line end
// the editor adds (Enter, auto-indent, paste) is the kind the text's first line end has,
// CR LF in a text without one. The file's bytes are kept as they are. Columns count tabs
// to the next multiple of 8. No key does work in proportion to the size of the text, nor
// (typing, deleting, drawing) to the length of the line: the cursor's line start and
// column, the line starts of the rows on screen and the first column drawn are kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/controls/scroll_bar.h"
#include "tui/editor/editor_dialog.h"
#include "core/gap_buffer.h"
#include "tui/editor/indicator.h"
#include "tui/editor/undo_history.h"
#include "tui/views.h"

class TEditor;
// The editor of the clipboard window (null when there is none): cut and copy put the
// text there, selected; paste takes its selection.
extern TEditor* Clipboard;

class TEditor : public TView, public TGapBuffer {
 public:
  static constexpr int MaxLineLength = 256;  // the horizontal scroll range at least

  TEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
          TIndicator* indicator, uint32_t bufSize);
  ~TEditor() override;

  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  TIndicator* Indicator;
  TPoint Delta;   // first column and line shown
  TPoint Limit;   // scroll range: X columns, Y lines of text
  TPoint CurPos;  // cursor: X column, Y line
  bool Modified = false;
  bool Selecting = false;  // Ctrl+K B: movement extends the selection until Ctrl+K K or H
  bool Overwrite = false;
  bool AutoIndent = false;  // Ctrl+O
  bool CanUndo = true;
  bool IsValid = true;

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t state, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;
  bool Valid(uint16_t command) override;

  // Enables and disables the editing commands for this editor's state (only while active).
  virtual void UpdateCommands();

  // Replaces the whole text (cursor, selection, undo and scrolling reset).
  bool SetEditorText(std::string_view text);
  // After the buffer was filled directly (PrepareText): resets as SetEditorText does.
  void TextLoaded();
  // The line end an added line break gets: the text's first one, "\n" or "\r\n"; "\n"
  // while it has none.
  std::string_view LineBreak() const;
  // Replaces the selection with text; selectText leaves the new text selected.
  // False (nothing changed, "Not enough memory" reported) when it does not fit. All text
  // typed, pasted or replaced goes in through here.
  bool InsertText(std::string_view text, bool selectText);
  // Pastes text (a bracketed paste, the clipboard's selection) as one edit: one undo
  // step, its line ends made this text's kind in one pass. more: the rest of the same
  // paste follows and joins this edit.
  bool PasteText(std::string_view text, bool more = false);
  // Inserts the source editor's selection.
  bool InsertFrom(TEditor* source);
  // Replaces the logical range [from, to) with text: the one editing primitive.
  bool ReplaceRange(TBufPos from, TBufPos to, std::string_view text);
  void DeleteSelect();
  bool ClipCopy();
  void ClipCut();
  void ClipPaste();
  // Undo takes back the newest step not yet undone, Redo puts back the last one undone
  // (until a new edit); each leaves the text it restored selected.
  void Undo();
  void Redo();
  bool HasUndo() const { return History.CanUndo(); }
  bool HasRedo() const { return History.CanRedo(); }
  const TUndoHistory& UndoHistory() const { return History; }
  // Counts every change of the text (edits, undo, a new text): a copy taken at one count
  // is the text for as long as the count stays.
  uint64_t Changes = 0;
  // The lowest position an edit touched since it was last set (to the text's end, say).
  TBufPos FirstChanged = 0;

  bool HasSelection() const { return SelStart != SelEnd; }
  bool IsClipboard() const { return Clipboard == this; }
  // Selects [from, to); the cursor goes to from when curStart, else to to.
  void SetSelect(TBufPos from, TBufPos to, bool curStart);
  // Moves the cursor; extend keeps the other end of the selection as the anchor.
  void SetCurPtr(TBufPos p, bool extend);
  void ScrollTo(int x, int y);
  // Scrolls so that the cursor is visible (centred when center).
  void TrackCursor(bool center);
  // The status line's first-use hints (the classic keys nano and micro users press for
  // something else, the copy that stays out of the terminal's clipboard) show once a run;
  // this starts a run's count again.
  static void ResetFirstUseHints();
  // Puts the cursor at p, the view centred on it when it must scroll, and shows both.
  void JumpTo(TBufPos p);

  // Searches forward from the cursor; selects the match. efCaseSensitive, efWholeWordsOnly.
  bool Search(std::string_view findStr, uint16_t options);
  void Find();
  void Replace();
  // Runs the search (and replacements) that FindStr, ReplaceStr and EditorFlags describe.
  void DoSearchReplace();

  // Positions in the text (all logical, never between CR and LF).
  TBufPos LineStart(TBufPos p) const;
  TBufPos LineEnd(TBufPos p) const;
  TBufPos NextLine(TBufPos p) const;
  TBufPos PrevLine(TBufPos p) const;
  TBufPos NextChar(TBufPos p) const;
  TBufPos PrevChar(TBufPos p) const;
  TBufPos NextWord(TBufPos p) const;
  TBufPos PrevWord(TBufPos p) const;
  // The position count lines away from the cursor (negative: up) in its column.
  TBufPos LineMove(int count) const;
  // The position of column col in the line that starts at lineStart.
  TBufPos CharPtr(TBufPos lineStart, int col) const;
  // Start of the line with the given number (clamped to the text). Walks from the nearest
  // known line start: the text's start or end, the cursor's line, the last one found.
  TBufPos LineStartOf(int line) const;

 protected:
  // Runs one editor command; false when the command is not an editor command.
  virtual bool DoCommand(uint16_t command, bool extend);
  // Turns a key into an editor command (or a character to insert); true when it did.
  bool ConvertKey(TEvent& event);
  // Reports the state to scroll bars, indicator, command set and screen.
  void DoUpdate();
  void CloseUndo() { UndoOpen = PasteOpen = false; }
  // Told of each edit before it is made: [from, to) of the text is to be replaced.
  virtual void TextReplacing(TBufPos /*from*/, TBufPos /*to*/) {}
  // Told when the whole text was replaced (TextLoaded).
  virtual void TextReset() {}
  // While set, each new undo record joins the step before it (a replace all is one step).
  bool JoinUndo = false;

 private:
  uint8_t KeyState = 0;  // 0, or the prefix key (Ctrl+Q, Ctrl+K) awaiting its second key
  bool KeyShift = false; // Shift held on the key that became the current command
  TUndoHistory History;
  bool UndoOpen = false;  // the next adjacent edit joins the newest record
  bool Replaying = false;  // Undo and Redo edit without recording
  bool PasteOpen = false;  // the paste of the last edit goes on

  bool InUpdate = false;  // scroll bar echoes of DoUpdate are not scroll requests

  // What changed since the last paint: one line (typing on it), or anything. When only that
  // line changed, a partial paint redraws just that row.
  int ChangedLine = -1;
  bool ChangedAll = true;
  TPoint PaintedDelta{-1, -1};
  bool PaintedSelection = true;

  // The last line start LineStartOf found; an edit at or before it forgets it.
  mutable TBufPos KnownLinePtr = 0;
  mutable int KnownLine = 0;
  // Where the first LF of the text is (BufLen: none), while FirstLfKnown.
  mutable TBufPos FirstLf = 0;
  mutable bool FirstLfKnown = false;

  // The start of the cursor's line (CurPos.X is the column of CurPtr in it), kept for the
  // cursor at CursorAt: a cursor moved past the editor (MoveGap) is found again.
  TBufPos CurLineStart = 0;
  TBufPos CursorAt = 0;
  // A known column on the cursor's line: the first character drawn of it (while
  // HaveMark). An edit behind it keeps it; one before it, or the cursor leaving the line,
  // forgets it.
  TBufPos MarkPtr = 0;
  int MarkCol = 0;
  bool HaveMark = false;
  // RowStarts[i] is the start of line RowsTop + i: the rows on screen, found as needed.
  // Edits shift the starts behind them, or forget them when they change line ends.
  mutable std::vector<TBufPos> RowStarts;
  mutable int RowsTop = 0;

  // Position of the first LF at or after p (BufLen when there is none).
  TBufPos LfPos(TBufPos p) const;
  // Start of the line shown in row y of the view (0 <= y, Delta.Y + y < Limit.Y).
  TBufPos RowStart(int y) const;
  // End of the cursor's line (before its CR LF or LF).
  TBufPos CurLineEnd() const;
  // Column of p on the cursor's line (CurLineStart <= p <= its end), from the nearest
  // known column.
  int CurLineColumn(TBufPos p) const;
  // From p at column col on a line: the first position whose character reaches past
  // column want (or the line's end); col becomes its column.
  TBufPos ColumnPtr(TBufPos p, int& col, int want) const;
  // Column after [from, to) (on one line) from column col.
  int Advance(TBufPos from, TBufPos to, int col) const;
  // The first character drawn of the cursor's line, and its column.
  TBufPos CurLineDrawStart(int& col);
  int CountLines(TBufPos from, TBufPos to) const;
  void RecordUndo(TBufPos from, TBufPos to, TBufPos insLen);
  // Replaces the record's InsLen characters at Pos with its deleted text and turns the
  // record into the way back. False (nothing changed) when the text does not fit.
  bool Replay(TUndoRecord& r);
  void NewLine();
  // text with each of its line ends (LF or CR LF) turned into LineBreak().
  std::string WithLineBreaks(std::string_view text) const;
  void InsertChar(char c);
  void DeleteRangeCmd(TBufPos from, TBufPos to, bool delSelect);
  TBufPos PosAt(TPoint local);
  void HandleMouse(TEvent& event);
  bool MatchAt(TBufPos p, std::string_view s, uint16_t options) const;
};
