#include "tui/editor/edit_window.h"

#include "base/text_encoding.h"

TEditWindow::TEditWindow(const TRect& bounds, std::string_view fileName, int number)
    : TEditWindow(bounds, fileName, number,
                  [](const TRect& r, TScrollBar* h, TScrollBar* v, TIndicator* i,
                     std::string_view name) { return new TFileEditor(r, h, v, i, name); }) {}

TEditWindow::TEditWindow(const TRect& bounds, std::string_view fileName, int number,
                         const TEditorFactory& makeEditor)
    : TWindow(bounds, "", number) {
  Options |= ofTileable;
  TPoint s = Size;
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
  r.Grow(-1, -1);
  Editor = makeEditor(r, h, v, indicator, fileName);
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
  if (Editor->Encoding == TTextEncoding::Utf8) title += " (UTF-8)";
  return title;
}

void TEditWindow::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmUpdateTitle) {
    if (Frame) Frame->DrawView();
    ClearEvent(event);
  }
}

void TEditWindow::SizeLimits(TPoint& min, TPoint& max) {
  TWindow::SizeLimits(min, max);
  min.X = std::max(min.X, 23);  // room for the indicator and a scroll bar
}
