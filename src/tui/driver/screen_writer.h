// Turns frames into the bytes a terminal needs to show them: only changed cells, the
// cheapest cursor moves and attribute changes, one string per frame. It keeps what
// the terminal shows (a shadow grid, the cursor, the rendition) and knows terminals
// only through TTermCaps, so it runs without one in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tui/driver/driver.h"

struct TTermCaps {
  int Colors = 16;               // 16, 8 or 2 (monochrome)
  bool Utf8 = true;              // the terminal shows UTF-8
  bool AutoMargin = true;        // am
  bool EatNewline = true;        // xenl: writing the last column does not scroll
  bool BackColorErase = false;   // bce
  bool Rep = false;              // CSI n b repeats the last character
  bool CursorShape = false;      // DECSCUSR (CSI n SP q)
  bool SaveRestore = false;      // DECSC / DECRC (ESC 7, ESC 8): position and rendition
  // With am and xenl, the cursor stays on the last column after writing it, the wrap held
  // until the next character; cuu, cud or CR from there start at that column and drop the
  // wrap (VT100, and xterm, VTE, tmux, screen, the Linux console after it). Not a line feed,
  // vpa or cub: tmux keeps its cursor past the last column through those.
  bool HeldWrap = false;
  std::string Clear, Sgr0, Bold, Reverse, Underline;
  std::string CursorInvisible, CursorNormal;
  std::string Smacs, Rmacs, AcsChars;  // AcsChars: the acsc pairs
  std::string Cr, Cub1;                 // single-step moves ("\r", "\b")
  std::string Lf;       // one row down in the same column ("\n" with output processing off)
  std::string ClrEol;   // el: blanks from the cursor to the end of the row
  // Parameterised strings; empty functions are capabilities the terminal lacks.
  std::function<std::string(int row, int col)> Cup;
  std::function<std::string(int)> SetFg, SetBg;  // ANSI colour numbers 0..15
  std::function<std::string(int)> Hpa, Vpa, Cuf, Cub, Cuu, Cud;
  std::function<std::string(int)> Ech;  // erases n cells from the cursor, which stays
  // Moving rows. Csr: the scroll region (rows from 0, both inclusive); Ind / Ri: one row up
  // at the bottom margin / down at the top one; Indn / Rin: n rows up / down within the
  // region; Il / Dl: n lines inserted / deleted at the cursor's row.
  std::function<std::string(int top, int bottom)> Csr;
  std::string Ind, Ri;
  std::function<std::string(int)> Indn, Rin, Il, Dl;
  // Left and right margins (columns from 0, both inclusive). Used only once the terminal
  // has said it has them: SetMarginsKnown. Where MarginsOn is given, it is the mode that
  // lets the terminal keep margins, sent once and left on: Margins then sets them alone and
  // MarginsAll gives the whole width back (both send the cursor home). Else Margins sets
  // them with the mode, and MarginsOff ends both.
  std::function<std::string(int left, int right)> Margins;
  std::string MarginsOn, MarginsAll, MarginsOff;

  // The strings of xterm and its kin (tmux, screen, VTE, Konsole).
  static TTermCaps Xterm(int colors = 16);
};

class TScreenWriter {
 public:
  explicit TScreenWriter(TTermCaps caps);

  // Appends to `out` what turns the terminal's screen (cols x rows) into `frame`.
  // The first call after construction or Invalidate repaints everything.
  void Render(const TScreenFrame& frame, int cols, int rows, std::string& out);
  // The terminal's content is unknown (resumed, resized, redraw asked), and so are its
  // cursor's visibility and shape: leaving the screen for a shell shows the cursor.
  void Invalidate() {
    Valid = false;
    MarginMode = false;
    CursorShown = -1;
    CursorShapeBlock = -1;
  }

  const TTermCaps& Caps() const { return TheCaps; }
  // The terminal answered that it keeps left and right margins (DECLRMM).
  void SetMarginsKnown(bool known) { MarginsKnown = known; }

 private:
  struct TVideo {
    int8_t Fg = -1, Bg = -1;  // -1: the terminal's default
    bool Bold = false, Rev = false, Ul = false;
    friend bool operator==(const TVideo&, const TVideo&) = default;
  };
  struct TGlyph {
    std::string Text;
    bool Acs = false;
    bool Repeatable = false;  // one printable ASCII byte: terminals repeat only those
    bool Blank = false;       // a space: only the background shows
  };
  struct TState {
    int X = -1, Y = -1;    // -1: unknown (pending wrap, or nothing written yet)
    int WrapRow = -1;      // the last column of this row was just written: the next
                           // character goes to the start of the row below; X and Y stay
                           // known (at that column) where the terminal holds the wrap
    bool VideoKnown = false;
    TVideo Video;
    int Acs = -1;          // 0 off, 1 on, -1 unknown
  };
  struct TRun {
    int Y, X0, X1;  // cells [X0, X1) of row Y
    friend bool operator==(const TRun&, const TRun&) = default;
  };
  struct TScroll {  // rows [Top, Bottom] and columns [Left, Right) move up N rows (down: N < 0)
    int Top = 0, Bottom = 0, Left = 0, Right = 0, N = 0;
  };
  struct TTarget {  // where the output goes next: a cell to write, or the cursor
    int X = -1, Y = -1;  // -1: nowhere
    bool Write = false;
  };

  // What the terminal shows, kept while the ways of a frame are tried.
  struct TShown {
    std::vector<TScreenCell> Shadow;
    std::vector<uint8_t> Known;
    TState State;
    int RegionTop = 0, RegionBottom = -1;
    bool MarginMode = false;
  };
  TShown Shown() const;
  void SetShown(TShown shown);

  // The steps of Render.
  void Fit(int cols, int rows);
  void Repaint(std::string& out);
  std::vector<TRun> ChangedRuns() const;
  // Row y of the terminal shows the frame's row as it is wanted, every cell known.
  bool RowShown(int y) const;
  void WriteRuns(const std::vector<TRun>& runs, std::string& out);
  void ShowCursor(std::string& out);
  // Rows the terminal shows that the frame wants elsewhere: regions its scrolling moves,
  // over the whole width and, where the terminal keeps margins, over the changed columns.
  std::vector<TScroll> FindScrolls() const;
  // The terminal's scrolling sequence for it, or "" when it has none that fits.
  struct TScrollWay {
    std::string Seq;
    int X = -1, Y = -1;  // where it leaves the cursor (-1: unknown)
    int RegionTop = 0, RegionBottom = -1;  // the scroll region it leaves set
    bool MarginMode = false;                // it turned the margins' mode on
  };
  // The terminal's scrolling sequences for it (none when it has none that fits): by insert
  // and delete line, by the scroll region set for it and ended, and set and left so.
  std::vector<TScrollWay> ScrollWays(const TScroll& scroll) const;
  // `blankColour`: the rendition changes first, where it must, so that the rows the move
  // leaves are blank in the colour the frame wants most there (bce); else they count as
  // unknown. Returns whether the rendition had to change for it.
  bool ApplyScroll(const TScroll& scroll, const TScrollWay& way, bool blankColour, std::string& out);

  void WriteOrder(const std::vector<TRun>& runs, int order, int last, std::string& out);
  // `cheapest`: after each rendition the one the shortest change reaches, else the one of
  // the earliest piece left.
  std::vector<TRun> ByColour(const std::vector<TRun>& runs, bool cheapest) const;
  void WriteRun(TState& st, const TRun& run, const TTarget& next, std::string& out);
  int WriteCells(TState& st, int x, int y, int end, std::string& out);
  // Erases blanks from x to end when they are all alike; else false, and `differs` is
  // the first cell unlike x's.
  bool Erase(TState& st, int x, int y, int end, int& differs, std::string& out);
  void WriteCell(TState& st, int x, int y, TVideo video, std::string& out);
  // The cursor after n characters written on row y, a pending wrap past the last column.
  void Advance(TState& st, int y, int n) const;
  int RepeatCount(int x, int y, int end) const;
  TVideo VideoFor(const TState& st, int x, int y, int end) const;
  void SetVideo(TState& st, TVideo want, std::string& out) const;
  void SetAcs(TState& st, bool on, std::string& out) const;
  // `writing`: a character is written there next (it may follow a pending wrap).
  void MoveTo(TState& st, int x, int y, std::string& out, bool writing = false) const;
  size_t MoveCost(TState st, const TTarget& to) const;
  // `held`: from the last column with its wrap held, where only CR and absolute moves count.
  std::string Horizontal(const TState& st, int fromX, int toX, int y, bool held = false) const;
  bool Looks(const TScreenCell& cell, const TVideo& video) const;
  // The frame shows its cursor, and on the terminal.
  bool CursorOnScreen() const;
  bool ScreenHas(int x, int y) const;
  TScreenCell Want(int x, int y) const;
  void Remember(int x, int y, TScreenCell cell, int count = 1);

  TTermCaps TheCaps;
  TGlyph Glyphs[256];
  TVideo Videos[256];
  std::string Sgr0Params;  // Sgr0 as CSI parameters when it is plain CSI m ("" if not)

  // What the terminal shows.
  bool Valid = false;
  int Cols = 0, Rows = 0;
  std::vector<TScreenCell> Shadow;
  std::vector<uint8_t> Known;  // per cell: Shadow holds what the terminal shows
  TState State;
  int CursorShown = -1;        // -1 unknown
  int CursorShapeBlock = -1;   // -1 never set
  bool MarginsKnown = false;
  bool MarginMode = false;  // MarginsOn was sent and is in effect
  // The scroll region left set after a scroll (rows, inclusive; RegionBottom -1: the whole
  // screen), so that the next scroll of the same rows is an index alone. Moves up and down
  // stay within it (the terminal stops them at its margins), and no wrap at its bottom.
  int RegionTop = 0, RegionBottom = -1;
  std::string RegionOff() const;  // the whole screen as the region again (the cursor goes home)
  const TScreenFrame* Frame = nullptr;  // during Render
};
