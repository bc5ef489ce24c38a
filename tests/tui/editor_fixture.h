// Editor states as strings: '|' marks the cursor, '[' and ']' the selection.
#pragma once

#include <string>
#include <vector>

#include "support/buffer_ceiling.h"
#include "tui/editor/editor.h"
#include "base/event.h"

// The loop runs one step past the last character so that marks at the end of the text are written
// too. ']' is handled twice to keep the cursor inside the brackets: with SelStart 2 and both
// SelEnd and CurPtr 4, "abcd" gives "ab[cd|]".
inline std::string EditorState(const TEditor& e) {
  std::string out;
  for (TBufPos p = 0; p <= e.BufLen; ++p) {
    bool sel = e.SelStart != e.SelEnd;
    if (sel && p == e.SelEnd && p != e.CurPtr) out += ']';
    if (sel && p == e.SelStart) out += '[';
    if (p == e.CurPtr) out += '|';
    if (sel && p == e.SelEnd && p == e.CurPtr) out += ']';
    if (p < e.BufLen) out += e.BufChar(p);
  }
  return out;
}

// Loads a state string; without '|' the cursor goes to the end of the selection or text.
inline void LoadState(TEditor& e, const std::string& state) {
  std::string text;
  int cur = -1, s = -1, t = -1;
  for (char c : state) {
    // A mark's offset is the length of the text gathered so far, so marks do not count themselves:
    // "a[b|]c" gives s 1, cur 2 and t 2.
    if (c == '|') cur = static_cast<int>(text.size());
    else if (c == '[') s = static_cast<int>(text.size());
    else if (c == ']') t = static_cast<int>(text.size());
    else text += c;
  }
  e.SetEditorText(text);
  if (cur < 0) cur = t >= 0 ? t : static_cast<int>(text.size());
  e.SetCurPtr(static_cast<TBufPos>(cur), false);
  if (s >= 0 && t >= 0) { e.SelStart = static_cast<TBufPos>(s); e.SelEnd = static_cast<TBufPos>(t); }
}

inline std::vector<TEvent> Keys(std::initializer_list<TEvent> keys) { return keys; }
inline TEvent K(uint16_t code, uint16_t shift = 0) { return TEvent::Key(code, shift); }
inline std::vector<TEvent> Typed(const std::string& s, uint16_t shift = 0) {
  std::vector<TEvent> out;
  for (char c : s) out.push_back(TEvent::Key(static_cast<uint8_t>(c), shift));
  return out;
}

inline void Feed(TEditor& e, const std::vector<TEvent>& events) {
  // HandleEvent changes the event it is given, so it gets a copy and the caller's list stays as it
  // was.
  for (TEvent ev : events) e.HandleEvent(ev);
}
