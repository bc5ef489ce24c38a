// libvterm as a second terminal, written by others: what output shows there, as the
// model's cells, so that the same comparison checks both. It erases in the pen's colour
// (bce), keeps left and right margins (mode 69), holds a wrap at the last column and
// answers queries (the mode query as xterm does).
#pragma once

#include <vterm.h>

#include <string>
#include <utility>

#include "base/cp437.h"
#include "terminal_model.h"

class TVterm {
 public:
  TVterm(int cols, int rows) : Cols(cols), Rows(rows), Vt(vterm_new(rows, cols)) {
    vterm_set_utf8(Vt, 1);
    Screen = vterm_obtain_screen(Vt);
    vterm_screen_reset(Screen, 1);
    vterm_output_set_callback(
        Vt, [](const char* s, size_t len, void* self) { static_cast<TVterm*>(self)->Answers.append(s, len); },
        this);
  }
  ~TVterm() { vterm_free(Vt); }
  TVterm(const TVterm&) = delete;
  TVterm& operator=(const TVterm&) = delete;

  void Feed(const std::string& s) { vterm_input_write(Vt, s.data(), s.size()); }
  // What it answered since the last call.
  std::string TakeAnswers() { return std::exchange(Answers, {}); }

  // The screen and the cursor, colours as numbers (-1: the default).
  TTermModel Shown() const {
    TTermModel m(Cols, Rows, true);
    for (int y = 0; y < Rows; ++y)
      for (int x = 0; x < Cols; ++x) {
        VTermScreenCell cell;
        vterm_screen_get_cell(Screen, VTermPos{y, x}, &cell);
        TTermModel::TCell& to = m.Grid[y * Cols + x];
        to.Ch.clear();
        if (cell.chars[0]) AppendUtf8(to.Ch, cell.chars[0]);
        else to.Ch = " ";
        to.Fg = Colour(cell.fg, true);
        to.Bg = Colour(cell.bg, false);
        to.Bold = cell.attrs.bold;
        to.Ul = cell.attrs.underline;
        to.Rev = cell.attrs.reverse;
      }
    VTermPos at;
    vterm_state_get_cursorpos(vterm_obtain_state(Vt), &at);
    m.X = at.col;
    m.Y = at.row;
    return m;
  }

 private:
  static int Colour(const VTermColor& c, bool fg) {
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
  }

  int Cols, Rows;
  VTerm* Vt;
  VTermScreen* Screen;
  std::string Answers;
};
