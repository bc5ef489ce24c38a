// What a terminal model shows against the frame it was sent, cell by cell.
#pragma once

#include <string>

#include "terminal_model.h"
#include "tui/driver/cp437.h"
#include "tui/driver/screen_writer.h"

// What the model shows, cell by cell, against the frame; "" when they agree.
inline std::string Mismatch(const TTermModel& m, const TScreenFrame& f, const TTermCaps& caps) {
  // PC attributes keep blue in bit 0 and red in bit 2, ANSI colours the other way round, so the
  // two bits change places: 1 (blue) becomes 4, 6 becomes 3, and 2 (green) stays.
  auto ansi = [](int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); };
  for (int y = 0; y < m.Rows; ++y)
    for (int x = 0; x < m.Cols; ++x) {
      // Where the model is larger than the frame, blanks in light grey on black are expected.
      TScreenCell want = x < f.Width && y < f.Height ? f.Cells[y * f.Width + x] : TScreenCell{' ', 0x07};
      std::string ch;
      if (caps.Utf8) {
        AppendUtf8(ch, Cp437ToUnicode(want.Ch));
      } else if (char acs = Cp437ToAcs(want.Ch);
                 acs && want.Ch >= 0x80 && caps.AcsChars.find(acs) != std::string::npos) {
        // A one-cell model draws the line-drawing character, so the expected text comes from the
        // same translation as the screen under test.
        TTermModel probe(1, 1, false);
        probe.Feed(std::string("\x1b(0") + acs);
        ch = probe.At(0, 0).Ch;
      } else {
        ch = Cp437ToAscii(want.Ch);
      }
      const TTermModel::TCell& got = m.At(x, y);
      int fg = ansi(want.Attr & 7) + (want.Attr & 8), bg = ansi((want.Attr >> 4) & 7);
      // A blank shows no foreground, so a difference there is accepted; its background must still
      // match.
      bool blank = ch == " ";
      if (got.Ch != ch || got.Bg != bg || (!blank && got.Fg != fg))
        return "cell " + std::to_string(x) + "," + std::to_string(y) + ": '" + got.Ch + "' " +
               std::to_string(got.Fg) + "/" + std::to_string(got.Bg) + " for '" + ch + "' " +
               std::to_string(fg) + "/" + std::to_string(bg);
    }
  if (f.CursorVisible && (m.X != f.Cursor.X || m.Y != f.Cursor.Y))
    return "cursor at " + std::to_string(m.X) + "," + std::to_string(m.Y);
  if (!m.Errors.empty()) return "terminal: " + m.Errors.front();
  return "";
}

