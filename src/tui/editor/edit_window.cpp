/*
 * Builds a window around a file editor and keeps its frame in step with it. The constructor makes
 * two scroll bars and an indicator, hidden, and hands them to the factory that makes the editor.
 * Closing and the title depend on the editor's state at the time of the call, so a cmUpdateTitle
 * broadcast needs just a redraw of the frame.
 */
#include "tui/editor/edit_window.h"

#include "base/text_encoding.h"

TEditWindow::TEditWindow(const TRect& Bounds, std::string_view FileName, int Number)
    : TEditWindow(Bounds, FileName, Number,
                  [](const TRect& R, TScrollBar* H, TScrollBar* V, TIndicator* I,
                     std::string_view Name) { return new TFileEditor(R, H, V, I, Name); }) {}

TEditWindow::TEditWindow(const TRect& Bounds, std::string_view FileName, int Number,
                         const TEditorFactory& MakeEditor)
    : TWindow(Bounds, "", Number) {
  Options |= ofTileable;
  TPoint s = Size;
  // The bars and the indicator lie on the frame's bottom row and right column; the editor shows
  // them while it is active.
  auto* h = new TScrollBar(TRect(18, s.Y - 1, s.X - 2, s.Y));
  h->Hide();
  Insert(h);
  auto* v = new TScrollBar(TRect(s.X - 1, 1, s.X, s.Y - 1));
  v->Hide();
  Insert(v);
  auto* indicator = new TIndicator(TRect(2, s.Y - 1, 16, s.Y));
  indicator->Hide();
  Insert(indicator);
  TRect r = GetExtent();
  // One cell in from each side, so that the editor leaves the frame uncovered.
  r.Grow(-1, -1);
  Editor = MakeEditor(r, h, v, indicator, FileName);
  Insert(Editor);
}

void TEditWindow::Close() {
  if (Editor && Editor->IsClipboard()) Hide();
  else TWindow::Close();
}

std::string TEditWindow::GetTitle(int) {
  if (Editor && Editor->IsClipboard()) return "Clipboard";
  if (!Editor || Editor->FileName.empty()) return "Untitled";
  // Code page 437 is the program's own; a file kept in UTF-8 says so.
  std::string title = SystemNameToCp437(Editor->FileName);
  if (Editor->Encoding == TTextEncoding::Utf8) title += Editor->HasStandIns() ? " (UTF-8, with stand-ins)" : " (UTF-8)";
  return title;
}

void TEditWindow::HandleEvent(TEvent& Event) {
  TWindow::HandleEvent(Event);
  if (Event.What == evBroadcast && Event.Message.Command == cmUpdateTitle) {
    if (Frame) Frame->DrawView();
    ClearEvent(Event);
  }
}

void TEditWindow::SizeLimits(TPoint& Min, TPoint& Max) {
  TWindow::SizeLimits(Min, Max);
  Min.X = std::max(Min.X, 23);  // room for the indicator and a scroll bar
}
