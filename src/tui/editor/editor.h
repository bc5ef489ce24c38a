// TEditor: a text editing view on a gap buffer. Lines end with LF or CR LF (a typed
// line break is CR LF); the file's bytes are kept as they are. Columns count tabs to
// the next multiple of 8.
#pragma once

#include <string>
#include <string_view>

#include "tui/controls/scroll_bar.h"
#include "tui/editor/editor_dialog.h"
#include "tui/editor/gap_buffer.h"
#include "tui/editor/indicator.h"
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
  bool Selecting = false;  // Ctrl+K B: movement extends the selection until Ctrl+K K
  bool Overwrite = false;
  bool AutoIndent = true;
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
  // Replaces the selection with text; selectText leaves the new text selected.
  // False (nothing changed, "Not enough memory" reported) when it does not fit.
  bool InsertText(std::string_view text, bool selectText);
  // Inserts the source editor's selection.
  bool InsertFrom(TEditor* source);
  // Replaces the logical range [from, to) with text: the one editing primitive.
  bool ReplaceRange(uint16_t from, uint16_t to, std::string_view text);
  void DeleteSelect();
  bool ClipCopy();
  void ClipCut();
  void ClipPaste();
  void Undo();
  bool HasUndo() const { return UndoInsLen > 0 || !UndoDeleted.empty(); }

  bool HasSelection() const { return SelStart != SelEnd; }
  bool IsClipboard() const { return Clipboard == this; }
  // Selects [from, to); the cursor goes to from when curStart, else to to.
  void SetSelect(uint16_t from, uint16_t to, bool curStart);
  // Moves the cursor; extend keeps the other end of the selection as the anchor.
  void SetCurPtr(uint16_t p, bool extend);
  void ScrollTo(int x, int y);
  // Scrolls so that the cursor is visible (centred when center).
  void TrackCursor(bool center);

  // Searches forward from the cursor; selects the match. efCaseSensitive, efWholeWordsOnly.
  bool Search(std::string_view findStr, uint16_t options);
  void Find();
  void Replace();
  // Runs the search (and replacements) that FindStr, ReplaceStr and EditorFlags describe.
  void DoSearchReplace();

  // Positions in the text (all logical, never between CR and LF).
  uint16_t LineStart(uint16_t p) const;
  uint16_t LineEnd(uint16_t p) const;
  uint16_t NextLine(uint16_t p) const;
  uint16_t PrevLine(uint16_t p) const;
  uint16_t NextChar(uint16_t p) const;
  uint16_t PrevChar(uint16_t p) const;
  uint16_t NextWord(uint16_t p) const;
  uint16_t PrevWord(uint16_t p) const;
  // The position count lines away (negative: up) in the same column.
  uint16_t LineMove(uint16_t p, int count) const;
  // Column of p in the line that starts at lineStart, and the inverse.
  int CharPos(uint16_t lineStart, uint16_t p) const;
  uint16_t CharPtr(uint16_t lineStart, int col) const;
  // Start of the line with the given number (clamped to the text).
  uint16_t LineStartOf(int line) const;

 protected:
  // Runs one editor command; false when the command is not an editor command.
  virtual bool DoCommand(uint16_t command, bool extend);
  // Turns a key into an editor command (or a character to insert); true when it did.
  bool ConvertKey(TEvent& event);
  // Reports the state to scroll bars, indicator, command set and screen.
  void DoUpdate();
  void CloseUndo() { UndoOpen = false; }

 private:
  uint8_t KeyState = 0;  // 0, or the prefix key (Ctrl+Q, Ctrl+K) awaiting its second key
  bool KeyShift = false; // Shift held on the key that became the current command
  // Undo: the range [UndoPos, UndoPos + UndoInsLen) holds text that replaced UndoDeleted.
  uint16_t UndoPos = 0;
  uint16_t UndoInsLen = 0;
  std::string UndoDeleted;
  bool UndoOpen = false;  // the next adjacent edit joins the record

  bool InUpdate = false;  // scroll bar echoes of DoUpdate are not scroll requests

  // What changed since the last paint: one line (typing on it), or anything. When only that
  // line changed, a partial paint redraws just that row.
  int ChangedLine = -1;
  bool ChangedAll = true;
  TPoint PaintedDelta{-1, -1};
  bool PaintedSelection = true;

  // Position of the first LF at or after p (BufLen when there is none).
  uint16_t LfPos(uint16_t p) const;
  int CountLines(uint16_t from, uint16_t to) const;
  void RecordUndo(uint16_t from, uint16_t to, uint16_t insLen);
  void NewLine();
  void InsertChar(char c);
  void DeleteRangeCmd(uint16_t from, uint16_t to, bool delSelect);
  uint16_t PosAt(TPoint local) const;
  void HandleMouse(TEvent& event);
  bool MatchAt(uint16_t p, std::string_view s, uint16_t options) const;
};
