// TEditWindow: a window holding a file editor with its two scroll bars and indicator on
// the frame. The window of the clipboard hides instead of closing. The title is the file's
// name, with "(UTF-8)" after it when the file is kept in UTF-8.
#pragma once

#include <functional>
#include <string_view>

#include "tui/editor/file_editor.h"
#include "tui/window.h"

// Makes the editor of an edit window (derived windows put their own editor type there).
using TEditorFactory = std::function<TFileEditor*(const TRect& bounds, TScrollBar* h,
                                                   TScrollBar* v, TIndicator* indicator,
                                                   std::string_view fileName)>;

class TEditWindow : public TWindow {
 public:
  TEditWindow(const TRect& bounds, std::string_view fileName, int number);
  // The same window with an editor from makeEditor.
  TEditWindow(const TRect& bounds, std::string_view fileName, int number,
              const TEditorFactory& makeEditor);

  TFileEditor* Editor = nullptr;

  void Close() override;
  std::string GetTitle(int maxSize) override;
  void HandleEvent(TEvent& event) override;
  void SizeLimits(TPoint& min, TPoint& max) override;
};
