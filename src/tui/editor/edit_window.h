// TEditWindow: a window holding a file editor with its two scroll bars and indicator on
// the frame. The window of the clipboard hides instead of closing. The title is the file's
// name, with "(UTF-8)" after it when the file is kept in UTF-8.
#pragma once

#include <functional>
#include <string_view>

#include "tui/editor/file_editor.h"
#include "tui/window.h"

// Makes the editor of an edit window (derived windows put their own editor type there).
using TEditorFactory = std::function<TFileEditor*(const TRect& Bounds, TScrollBar* H,
                                                   TScrollBar* V, TIndicator* Indicator,
                                                   std::string_view FileName)>;

class TEditWindow : public TWindow {
 public:
  TEditWindow(const TRect& Bounds, std::string_view FileName, int Number);
  // The same window with an editor from makeEditor.
  TEditWindow(const TRect& Bounds, std::string_view FileName, int Number,
              const TEditorFactory& MakeEditor);

  TFileEditor* Editor = nullptr;

  void Close() override;
  std::string GetTitle(int MaxSize) override;
  void HandleEvent(TEvent& Event) override;
  void SizeLimits(TPoint& Min, TPoint& Max) override;
};
