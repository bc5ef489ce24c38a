// Editor states as text with markers: '{' stands at SelStart, '}' at SelEnd, and every
// '\n' is a CR LF line end in the buffer.
#pragma once

#include <string>
#include <string_view>

#include "support/example_listing.h"
#include "core/gap_buffer.h"

// Loads the marked text; the cursor (and so the gap) goes to Gap, clamped to the text.
inline void LoadMarked(TGapBuffer& Editor, std::string_view Marked, TBufPos Gap) {
  std::string Text;
  TBufPos SelStart = 0, SelEnd = 0;
  for (char c : Marked) {
    if (c == '{') SelStart = static_cast<TBufPos>(Text.size());
    else if (c == '}') SelEnd = static_cast<TBufPos>(Text.size());
    else if (c == '\n') Text += "\r\n";
    else Text += c;
  }
  Editor.SetText(Text);
  Editor.MoveGap(Gap);
  Editor.SelStart = SelStart;
  Editor.SelEnd = SelEnd;
}

inline std::string RenderMarked(const TGapBuffer& Editor) {
  std::string Out;
  for (TBufPos p = 0; p <= Editor.BufLen; ++p) {
    if (p == Editor.SelStart) Out += '{';
    if (p == Editor.SelEnd) Out += '}';
    if (p == Editor.BufLen) break;
    char c = Editor.BufChar(p);
    if (c == '\n' && !Out.empty() && Out.back() == '\r') Out.back() = '\n';
    else Out += c;
  }
  return Out;
}
