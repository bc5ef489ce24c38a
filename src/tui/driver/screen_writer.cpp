#include "tui/driver/screen_writer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

#include "tui/driver/cp437.h"

namespace {

// Decimal digits of n (at least 0) put before `end`; returns where they begin.
char* Digits(int n, char* end) {
  unsigned u = n > 0 ? static_cast<unsigned>(n) : 0;
  do {
    *--end = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  return end;
}

// Every cursor move of every frame is spelled here, several times over while the cheapest
// is looked for: built in place, the string fits the small-string buffer.
std::string Csi(int n, char final) {
  char buf[16];
  char* end = buf + sizeof buf;
  *--end = final;
  char* p = n == 1 ? end : Digits(n, end);
  *--p = '[';
  *--p = '\x1b';
  return std::string(p, buf + sizeof buf);
}

// "CSI a;b final", both parameters spelled out.
std::string Csi(int a, int b, char final) {
  return "\x1b[" + std::to_string(a) + ";" + std::to_string(b) + final;
}

// The parameters of a plain "CSI params m", or false for anything else.
bool SgrParams(const std::string& s, std::string& params) {
  if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
  params = s.substr(2, s.size() - 3);
  for (char c : params)
    if ((c < '0' || c > '9') && c != ';') return false;
  if (params.empty()) params = '0';
  return true;
}

// PC colour number (blue = 1, red = 4) to ANSI (red = 1, blue = 4).
int AnsiColor(int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

}  // namespace

TTermCaps TTermCaps::Xterm(int colors) {
  TTermCaps c;
  c.Colors = colors;
  c.BackColorErase = true;
  c.Rep = true;
  c.CursorShape = true;
  c.SaveRestore = true;
  c.HeldWrap = true;
  c.Clear = "\x1b[H\x1b[2J";
  c.Sgr0 = "\x1b(B\x1b[m";
  c.Bold = "\x1b[1m";
  c.Reverse = "\x1b[7m";
  c.Underline = "\x1b[4m";
  c.CursorInvisible = "\x1b[?25l";
  c.CursorNormal = "\x1b[?12l\x1b[?25h";
  c.Smacs = "\x1b(0";
  c.Rmacs = "\x1b(B";
  c.AcsChars = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  c.Cr = '\r';
  c.Cub1 = '\b';
  c.Lf = '\n';
  c.ClrEol = "\x1b[K";
  c.Ech = [](int n) { return Csi(n, 'X'); };
  c.Cup = [](int row, int col) {  // a parameter of 1 may be left out
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = end;
    *--p = 'H';
    if (col > 0) {
      p = Digits(col + 1, p);
      *--p = ';';
    }
    if (row > 0) p = Digits(row + 1, p);
    *--p = '[';
    *--p = '\x1b';
    return std::string(p, end);
  };
  c.SetFg = [](int n) { return "\x1b[" + std::to_string(n < 8 ? 30 + n : 82 + n) + "m"; };
  c.SetBg = [](int n) { return "\x1b[" + std::to_string(n < 8 ? 40 + n : 92 + n) + "m"; };
  c.Hpa = [](int col) { return Csi(col + 1, 'G'); };
  c.Vpa = [](int row) { return Csi(row + 1, 'd'); };
  c.Cuf = [](int n) { return Csi(n, 'C'); };
  c.Cub = [](int n) { return Csi(n, 'D'); };
  c.Cuu = [](int n) { return Csi(n, 'A'); };
  c.Cud = [](int n) { return Csi(n, 'B'); };
  c.Csr = [](int top, int bottom) { return Csi(top + 1, bottom + 1, 'r'); };
  c.Ind = '\n';
  c.Ri = "\x1bM";
  c.Indn = [](int n) { return Csi(n, 'S'); };
  c.Rin = [](int n) { return Csi(n, 'T'); };
  c.Il = [](int n) { return Csi(n, 'L'); };
  c.Dl = [](int n) { return Csi(n, 'M'); };
  c.Margins = [](int left, int right) { return Csi(left + 1, right + 1, 's'); };
  c.MarginsOn = "\x1b[?69h";
  c.MarginsAll = "\x1b[s";
  c.MarginsOff = "\x1b[?69l";
  return c;
}

TScreenWriter::TScreenWriter(TTermCaps caps) : TheCaps(std::move(caps)) {
  const TTermCaps& c = TheCaps;
  for (int b = 0; b < 256; ++b) {
    auto ch = static_cast<uint8_t>(b);
    TGlyph& g = Glyphs[b];
    if (c.Utf8) {
      AppendUtf8(g.Text, Cp437ToUnicode(ch));
    } else if (b >= 0x20 && b < 0x7F) {
      g.Text = static_cast<char>(b);
    } else {
      char acs = Cp437ToAcs(ch);
      size_t at = std::string::npos;
      if (acs && !c.Smacs.empty())
        for (size_t i = 0; i + 1 < c.AcsChars.size(); i += 2)
          if (c.AcsChars[i] == acs) { at = i + 1; break; }
      if (at != std::string::npos) {
        g.Text = c.AcsChars[at];
        g.Acs = true;
      } else {
        // The locale's own character set may have it (ISO 8859-1 has the accents).
        char buf[MB_LEN_MAX];
        std::mbstate_t ms{};
        size_t n = std::wcrtomb(buf, static_cast<wchar_t>(Cp437ToUnicode(ch)), &ms);
        if (n == 1 && static_cast<uint8_t>(buf[0]) >= 0xA0) g.Text = buf[0];
        else g.Text = Cp437ToAscii(ch);
      }
    }
    g.Repeatable = !g.Acs && g.Text.size() == 1 && g.Text[0] >= 0x20 && g.Text[0] < 0x7F;
    g.Blank = g.Text == " ";
    TVideo& v = Videos[b];
    int fg = b & 0x0F, bg = (b >> 4) & 0x07;
    if (c.Colors >= 16) {
      v.Fg = static_cast<int8_t>(AnsiColor(fg & 7) + (fg & 8));
      v.Bg = static_cast<int8_t>(AnsiColor(bg));
    } else if (c.Colors >= 8) {
      v.Fg = static_cast<int8_t>(AnsiColor(fg & 7));
      v.Bg = static_cast<int8_t>(AnsiColor(bg));
      v.Bold = fg & 8;
    } else {
      // Light backgrounds (grey menus and dialogs, cyan lists) in reverse video; the
      // green of a selected item stays normal so it stands out from the grey around it.
      v.Rev = bg == 7 || bg == 3 || bg == 6;
      v.Bold = (fg & 8) && (fg & 7) != 0;
      v.Ul = (fg & 7) == 4 && !c.Underline.empty();  // red hot-key letters
    }
    if (c.Bold.empty()) v.Bold = false;
    if (c.Reverse.empty()) v.Rev = false;
  }
  std::string p;
  std::string sgr0 = c.Sgr0;
  // In UTF-8 the character set is never switched, so the "ESC ( B" part is not needed.
  if (c.Utf8 && sgr0.rfind("\x1b(B", 0) == 0) sgr0.erase(0, 3);
  if (SgrParams(sgr0, p)) Sgr0Params = p;
}

void TScreenWriter::SetVideo(TState& st, TVideo want, std::string& out) const {
  if (st.VideoKnown && st.Video == want) return;
  const TTermCaps& c = TheCaps;
  TVideo cur = st.Video;
  bool reset = !st.VideoKnown || (cur.Bold && !want.Bold) || (cur.Rev && !want.Rev) ||
               (cur.Ul && !want.Ul) || (cur.Fg >= 0 && want.Fg < 0) || (cur.Bg >= 0 && want.Bg < 0);
  std::vector<std::string> pieces;
  bool rawReset = reset && (!st.VideoKnown || Sgr0Params.empty());
  if (reset) {
    cur = TVideo{};
    if (!rawReset) pieces.push_back("\x1b[" + Sgr0Params + "m");
  }
  if (want.Bold && !cur.Bold) pieces.push_back(c.Bold);
  if (want.Rev && !cur.Rev) pieces.push_back(c.Reverse);
  if (want.Ul && !cur.Ul) pieces.push_back(c.Underline);
  if (want.Fg >= 0 && want.Fg != cur.Fg && c.SetFg) pieces.push_back(c.SetFg(want.Fg));
  if (want.Bg >= 0 && want.Bg != cur.Bg && c.SetBg) pieces.push_back(c.SetBg(want.Bg));
  if (rawReset) {
    out += c.Sgr0;
    st.Acs = (!c.Rmacs.empty() && c.Sgr0.find(c.Rmacs) != std::string::npos) ? 0 : -1;
  }
  // Merge plain SGR strings into one: ESC [ 0 ; 93 ; 44 m instead of three.
  std::string merged = "\x1b[";
  bool mergeable = pieces.size() > 1;
  for (size_t i = 0; mergeable && i < pieces.size(); ++i) {
    std::string p;
    if (!SgrParams(pieces[i], p)) mergeable = false;
    else merged += (i ? ";" : "") + p;
  }
  if (mergeable) {
    out += merged + "m";
  } else {
    for (const auto& p : pieces) out += p;
  }
  st.Video = want;
  st.VideoKnown = true;
}

void TScreenWriter::SetAcs(TState& st, bool on, std::string& out) const {
  if (TheCaps.Utf8 || st.Acs == (on ? 1 : 0)) return;
  out += on ? TheCaps.Smacs : TheCaps.Rmacs;
  st.Acs = on ? 1 : 0;
}

bool TScreenWriter::Looks(const TScreenCell& cell, const TVideo& v) const {
  const TVideo& want = Videos[cell.Attr];
  if (v == want) return true;
  // A blank shows no foreground (unless reversed) and no boldness.
  if (!Glyphs[cell.Ch].Blank || v.Rev != want.Rev || v.Ul != want.Ul) return false;
  return want.Rev ? v.Fg == want.Fg : v.Bg == want.Bg;
}

bool TScreenWriter::ScreenHas(int x, int y) const {
  if (x < 0 || y < 0 || x >= Cols || y >= Rows) return false;
  size_t i = static_cast<size_t>(y) * Cols + x;
  if (!Known[i]) return false;
  return Shadow[i] == Want(x, y);
}

TScreenCell TScreenWriter::Want(int x, int y) const {
  if (x < Frame->Width && y < Frame->Height && Frame->Cells)
    return Frame->Cells[static_cast<size_t>(y) * Frame->Width + x];
  return {' ', 0x07};  // outside the frame: a blank in the default colour
}

void TScreenWriter::Remember(int x, int y, TScreenCell cell, int count) {
  size_t i = static_cast<size_t>(y) * Cols + x;
  for (int k = 0; k < count; ++k) {
    Shadow[i + k] = cell;
    Known[i + k] = 1;
  }
}

std::string TScreenWriter::Horizontal(const TState& st, int fromX, int toX, int y, bool held) const {
  const TTermCaps& c = TheCaps;
  if (fromX == toX) return "";
  std::string best;
  bool have = false;
  auto offer = [&](std::string s) {
    if (!have || s.size() < best.size()) { best = std::move(s); have = true; }
  };
  if (c.Hpa) offer(c.Hpa(toX));
  // Writing the cells in between again, when the terminal already shows them.
  auto rewrite = [&](int from, std::string prefix) {
    std::string s = std::move(prefix);
    for (int x = from; x < toX; ++x) {
      if (!ScreenHas(x, y) || !st.VideoKnown) return;
      const TScreenCell& cell = Shadow[static_cast<size_t>(y) * Cols + x];
      const TGlyph& g = Glyphs[cell.Ch];
      if (!Looks(cell, st.Video) || (!c.Utf8 && (g.Acs ? 1 : 0) != st.Acs)) return;
      s += g.Text;
      if (have && s.size() >= best.size()) return;
    }
    offer(std::move(s));
  };
  if (toX > fromX) {
    if (c.Cuf) offer(c.Cuf(toX - fromX));
    rewrite(fromX, "");
  } else {
    int n = fromX - toX;
    if (c.Cub && !held) offer(c.Cub(n));
    if (!c.Cub1.empty() && n <= 4 && !held) {
      std::string s;
      for (int i = 0; i < n; ++i) s += c.Cub1;
      offer(s);
    }
    if (!c.Cr.empty()) {
      if (toX == 0) offer(c.Cr);
      else {
        if (c.Cuf) offer(c.Cr + c.Cuf(toX));
        rewrite(0, c.Cr);
      }
    }
  }
  if (!have) best = c.Cup ? c.Cup(y, toX) : "";
  return best;
}

void TScreenWriter::MoveTo(TState& st, int x, int y, std::string& out, bool writing) const {
  // At the last column with the wrap held, a character would go to the row below.
  const bool held = st.WrapRow >= 0 && st.X >= 0;
  if (st.X == x && st.Y == y && !(held && writing)) return;
  // After the last column of the row above, the next character lands at the start of
  // this row on every terminal with automatic margins, wrapped or not yet.
  if (writing && x == 0 && st.WrapRow >= 0 && y == st.WrapRow + 1 && TheCaps.AutoMargin &&
      st.WrapRow != RegionBottom) {
    st.X = 0;
    st.Y = y;
    st.WrapRow = -1;
    return;
  }
  const TTermCaps& c = TheCaps;
  std::string best = c.Cup(y, x);
  auto offer = [&](std::string s) {
    if (s.size() < best.size() && !(held && s.empty())) best = std::move(s);
  };
  if (st.X >= 0 && st.Y >= 0) {
    int dy = y - st.Y;
    // Relative moves that would meet a margin of the scroll region: it stops them, or a
    // line feed at its bottom scrolls it.
    const bool downPast = RegionBottom >= 0 && st.Y <= RegionBottom && y > RegionBottom;
    const bool upPast = RegionBottom >= 0 && st.Y >= RegionTop && y < RegionTop;
    std::string v;
    if (dy < 0 && c.Cuu && !upPast) v = c.Cuu(-dy);
    else if (dy > 0 && c.Cud && !downPast) v = c.Cud(dy);
    // The same move along the row follows each way of changing rows.
    const std::string h = Horizontal(st, st.X, x, y, held);
    // From a held wrap a line feed or vpa leaves some terminals (tmux) past the last column:
    // only cuu and cud bring it back there, so those two alone may stay in that column.
    const bool keepsColumn = !held || !h.empty();
    if (dy == 0 || !v.empty()) offer(v + h);
    if (dy != 0 && c.Vpa && keepsColumn) offer(c.Vpa(y) + h);
    // Line feeds, from the same column or from the start of the row (CR LF).
    if (dy > 0 && dy <= 4 && !c.Lf.empty() && !downPast) {
      std::string lf;
      for (int i = 0; i < dy; ++i) lf += c.Lf;
      if (keepsColumn) offer(lf + h);
      if (!c.Cr.empty()) offer(c.Cr + lf + Horizontal(st, 0, x, y));
    }
  }
  out += best;
  st.X = x;
  st.Y = y;
  st.WrapRow = -1;
}

size_t TScreenWriter::MoveCost(TState st, const TTarget& to) const {
  if (to.X < 0) return 0;
  std::string s;
  MoveTo(st, to.X, to.Y, s, to.Write);
  return s.size();
}

TScreenWriter::TVideo TScreenWriter::VideoFor(const TState& st, int x, int y, int end) const {
  TScreenCell cell = Want(x, y);
  TVideo want = Videos[cell.Attr];
  if (!Glyphs[cell.Ch].Blank) return want;
  if (st.VideoKnown && Looks(cell, st.Video)) return st.Video;
  // A blank needs a new rendition: take the one of the next character it can share it
  // with, so that one needs no change of its own.
  for (int k = x + 1; k < end; ++k) {
    TScreenCell next = Want(k, y);
    if (Glyphs[next.Ch].Blank) continue;
    if (Looks(cell, Videos[next.Attr])) return Videos[next.Attr];
    break;
  }
  return want;
}

int TScreenWriter::RepeatCount(int x, int y, int end) const {
  TScreenCell cell = Want(x, y);
  int k = 1;
  while (x + k < end && Want(x + k, y) == cell && !(x + k == Cols - 1 && y == Rows - 1)) ++k;
  return k;
}

void TScreenWriter::WriteCell(TState& st, int x, int y, TVideo video, std::string& out) {
  TScreenCell cell = Want(x, y);
  if (x == Cols - 1 && y == Rows - 1 && TheCaps.AutoMargin && !TheCaps.EatNewline) return;
  MoveTo(st, x, y, out, true);
  SetVideo(st, video, out);
  const TGlyph& g = Glyphs[cell.Ch];
  SetAcs(st, g.Acs, out);
  out += g.Text;
  Remember(x, y, cell);
  Advance(st, y, 1);
}

void TScreenWriter::Advance(TState& st, int y, int n) const {
  st.X += n;
  if (st.X >= Cols) {
    // Pending wrap: where the cursor is depends on the terminal, unless it holds the wrap.
    st.WrapRow = y;
    const TTermCaps& c = TheCaps;
    if (c.HeldWrap && c.AutoMargin && c.EatNewline) {
      st.X = Cols - 1;
      st.Y = y;
    } else {
      st.X = st.Y = -1;
    }
  }
}

int TScreenWriter::WriteCells(TState& st, int x, int y, int end, std::string& out) {
  const TTermCaps& c = TheCaps;
  TScreenCell cell = Want(x, y);
  const TGlyph& g = Glyphs[cell.Ch];
  WriteCell(st, x, y, VideoFor(st, x, y, end), out);
  int k = c.Rep && g.Repeatable && st.X == x + 1 ? RepeatCount(x, y, end) : 1;
  if (k < 2) return 1;
  std::string rep = Csi(k - 1, 'b');
  if (rep.size() >= g.Text.size() * (k - 1)) return 1;
  out += rep;
  Remember(x + 1, y, cell, k - 1);
  Advance(st, y, k - 1);
  return k;
}

bool TScreenWriter::Erase(TState& st, int x, int y, int end, int& differs, std::string& out) {
  const TTermCaps& c = TheCaps;
  TScreenCell cell = Want(x, y);
  TVideo v = Videos[cell.Attr];
  int n = end - x;
  bool toEnd = end == Cols && !c.ClrEol.empty();
  if (!c.BackColorErase || n < 2 || !Glyphs[cell.Ch].Blank || v.Rev || v.Ul) return false;
  if (!toEnd && !c.Ech) return false;
  for (int k = x + 1; k < end; ++k)
    if (!(Want(k, y) == cell)) {
      differs = k;  // no cell before this one can be erased up to the end either
      return false;
    }
  MoveTo(st, x, y, out);
  SetVideo(st, VideoFor(st, x, y, end), out);
  out += toEnd ? c.ClrEol : c.Ech(n);
  Remember(x, y, cell, n);
  return true;
}

void TScreenWriter::WriteRun(TState& st, const TRun& run, const TTarget& next, std::string& out) {
  int differs = run.X0;  // before this cell no erase reaches the end of the run
  for (int x = run.X0; x < run.X1;) {
    // Blanks up to the end of the run may be erased in their colour (the cursor stays),
    // when that and the move to what comes next are shorter than writing them.
    TState es = st;
    std::string e;
    if (x >= differs && Erase(es, x, run.Y, run.X1, differs, e)) {
      TState ws = st;
      std::string w;
      for (int wx = x; wx < run.X1;) wx += WriteCells(ws, wx, run.Y, run.X1, w);
      if (e.size() + MoveCost(es, next) < w.size() + MoveCost(ws, next)) {
        out += e;
        st = es;
      } else {
        out += w;
        st = ws;
      }
      return;
    }
    x += WriteCells(st, x, run.Y, run.X1, out);
  }
}

void TScreenWriter::Fit(int cols, int rows) {
  cols = std::max(cols, 1);
  rows = std::max(rows, 1);
  if (cols != Cols || rows != Rows) {
    Cols = cols;
    Rows = rows;
    Valid = false;
  }
}

void TScreenWriter::Repaint(std::string& out) {
  const TScreenFrame& frame = *Frame;
  Shadow.assign(static_cast<size_t>(Cols) * Rows, TScreenCell{});
  Known.assign(Shadow.size(), 0);
  State = TState{};
  // A region left set (Invalidate keeps it) ends: the terminal may still have it.
  if (RegionBottom >= 0) out += RegionOff();
  RegionTop = 0;
  RegionBottom = -1;
  SetVideo(State, TVideo{}, out);  // a raw sgr0: the rendition is unknown
  int blank = -1;  // the attribute the clear leaves, when the terminal clears in colour
  if (TheCaps.BackColorErase && frame.Cells) {
    // Clear in the most common blank colour, then skip blanks of that colour.
    int count[256] = {};
    for (int i = 0; i < frame.Width * frame.Height; ++i)
      if (frame.Cells[i].Ch == ' ') ++count[frame.Cells[i].Attr];
    int a = static_cast<int>(std::max_element(count, count + 256) - count);
    if (count[a] > 0) blank = a;
  }
  if (blank >= 0) SetVideo(State, Videos[blank], out);
  out += TheCaps.Clear;
  if (blank >= 0) {
    for (int y = 0; y < Rows; ++y)
      for (int x = 0; x < Cols; ++x) {
        size_t i = static_cast<size_t>(y) * Cols + x;
        Shadow[i] = {' ', static_cast<TAttr>(blank)};
        // Outside the frame the cell must be the default blank, not this colour.
        Known[i] = x < frame.Width && y < frame.Height;
      }
  }
  State.X = State.Y = 0;
  Valid = true;
}

bool TScreenWriter::CursorOnScreen() const {
  const TScreenFrame& frame = *Frame;
  return frame.CursorVisible && frame.Cursor.X >= 0 && frame.Cursor.Y >= 0 &&
         frame.Cursor.X < Cols && frame.Cursor.Y < Rows;
}

bool TScreenWriter::RowShown(int y) const {
  const TScreenFrame& frame = *Frame;
  const size_t row = static_cast<size_t>(y) * Cols;
  return Cols <= frame.Width && y < frame.Height && frame.Cells &&
         std::memcmp(&Shadow[row], &frame.Cells[static_cast<size_t>(y) * frame.Width],
                     sizeof(TScreenCell) * Cols) == 0 &&
         std::memchr(&Known[row], 0, Cols) == nullptr;
}

std::vector<TScreenWriter::TRun> TScreenWriter::ChangedRuns() const {
  // Runs of cells the terminal does not show yet, row by row. A row the terminal shows as
  // it is wanted is passed over whole.
  const TScreenFrame& frame = *Frame;
  std::vector<TRun> runs;
  for (int y = 0; y < Rows; ++y) {
    size_t row = static_cast<size_t>(y) * Cols;
    if (RowShown(y)) continue;
    // What ScreenHas says, without its checks per cell.
    const TScreenCell* want =
        y < frame.Height && frame.Cells ? &frame.Cells[static_cast<size_t>(y) * frame.Width] : nullptr;
    const int inFrame = want ? std::min(Cols, frame.Width) : 0;
    const TScreenCell blank{' ', 0x07};
    int start = -1;
    for (int x = 0; x <= Cols; ++x) {
      bool changed = x < Cols && (!Known[row + x] || !(Shadow[row + x] == (x < inFrame ? want[x] : blank)));
      if (changed && start < 0) start = x;
      if (!changed && start >= 0) {
        runs.push_back({y, start, x});
        start = -1;
      }
    }
  }
  return runs;
}

// Writes the runs in one of three orders: (0) screen order, then the cursor move; (1) the
// run that ends at the cursor last; (2) that run first, the cursor saved there, the
// others, the cursor restored (ESC 7 / ESC 8 bring back position and rendition).
void TScreenWriter::WriteOrder(const std::vector<TRun>& runs, int order, int last, std::string& out) {
  const TScreenFrame& frame = *Frame;
  const bool cursorShown = CursorOnScreen();
  TTarget cursor;
  if (cursorShown) cursor = {frame.Cursor.X, frame.Cursor.Y, false};
  std::vector<const TRun*> others;
  for (size_t r = 0; r < runs.size(); ++r)
    if (static_cast<int>(r) != last || order == 0) others.push_back(&runs[r]);
  // Each run is written knowing where the output goes next.
  auto writeAll = [&](const TTarget& after) {
    for (size_t i = 0; i < others.size(); ++i) {
      TTarget next = after;
      if (i + 1 < others.size()) next = {others[i + 1]->X0, others[i + 1]->Y, true};
      WriteRun(State, *others[i], next, out);
    }
  };
  if (order == 0) {
    writeAll(cursor);
    if (cursorShown) MoveTo(State, frame.Cursor.X, frame.Cursor.Y, out);
  } else if (order == 1) {
    writeAll({runs[last].X0, runs[last].Y, true});
    WriteRun(State, runs[last], cursor, out);
    MoveTo(State, frame.Cursor.X, frame.Cursor.Y, out);
  } else {
    WriteRun(State, runs[last], cursor, out);
    MoveTo(State, frame.Cursor.X, frame.Cursor.Y, out);
    TState saved = State;
    out += "\x1b" "7";
    writeAll({});
    out += "\x1b" "8";
    State = saved;
    // Whether a held wrap comes back with the position differs between terminals.
    if (State.WrapRow >= 0) State.X = State.Y = State.WrapRow = -1;
  }
}

std::vector<TScreenWriter::TRun> TScreenWriter::ByColour(const std::vector<TRun>& runs, bool cheapest) const {
  // Pieces of one rendition (blanks join the piece they can share it with).
  struct TPiece {
    TRun Run;
    TVideo Video;
  };
  std::vector<TPiece> pieces;
  for (const TRun& r : runs)
    for (int x = r.X0; x < r.X1; ++x) {
      TScreenCell cell = Want(x, r.Y);
      bool joins = !pieces.empty() && pieces.back().Run.Y == r.Y && pieces.back().Run.X1 == x &&
                   Looks(cell, pieces.back().Video);
      if (joins) {
        ++pieces.back().Run.X1;
      } else {
        pieces.push_back({{r.Y, x, x + 1}, Videos[cell.Attr]});
      }
    }
  // One rendition after the other: the one in effect first, then that of the earliest piece
  // left (or the one the shortest change reaches); within one, screen order.
  std::vector<TRun> order;
  std::vector<uint8_t> done(pieces.size(), 0);
  TVideo video = State.VideoKnown ? State.Video : pieces.empty() ? TVideo{} : pieces[0].Video;
  while (order.size() < pieces.size()) {
    for (size_t i = 0; i < pieces.size(); ++i)
      if (!done[i] && pieces[i].Video == video) {
        order.push_back(pieces[i].Run);
        done[i] = 1;
      }
    size_t cost = SIZE_MAX;
    const TVideo from = video;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (done[i]) continue;
      if (!cheapest) {
        video = pieces[i].Video;
        break;
      }
      TState st;
      st.VideoKnown = true;
      st.Video = from;
      std::string change;
      SetVideo(st, pieces[i].Video, change);
      if (change.size() < cost) {
        cost = change.size();
        video = pieces[i].Video;
      }
    }
  }
  return order;
}

void TScreenWriter::WriteRuns(const std::vector<TRun>& runs, std::string& out) {
  const TScreenFrame& frame = *Frame;
  const bool cursorShown = CursorOnScreen();
  int last = -1;  // the run that ends where the cursor goes
  if (cursorShown)
    for (size_t r = 0; r < runs.size(); ++r)
      if (runs[r].Y == frame.Cursor.Y && runs[r].X1 == frame.Cursor.X) last = static_cast<int>(r);
  struct TTry {
    const std::vector<TRun>* Runs;
    int Order, Last;
  };
  std::vector<TTry> tries;
  // The cursor's run out of screen order saves a move at most: worth trying on small updates.
  int orders = last < 0 || runs.size() < 2 || runs.size() > 16 ? 1 : TheCaps.SaveRestore ? 3 : 2;
  for (int order = 0; order < orders; ++order) tries.push_back({&runs, order, last});
  // Where renditions alternate along the rows (a frame, a scroll bar, a window's text),
  // writing one rendition at a time may save more colour changes than it costs in moves.
  std::vector<TRun> pieces, cheapest;
  if (runs.size() > 1) pieces = ByColour(runs, false);
  if (pieces.size() > runs.size()) {
    tries.push_back({&pieces, 0, -1});
    cheapest = ByColour(runs, true);
    if (cheapest != pieces) tries.push_back({&cheapest, 0, -1});
  }
  if (tries.size() == 1) {
    WriteOrder(runs, 0, last, out);
    return;
  }
  // Every order writes the same cells, so only those need to be put back between tries;
  // the shortest output wins.
  struct TSaved {
    size_t Index;
    TScreenCell Cell;
    uint8_t Known;
  };
  std::vector<TSaved> restore;
  for (const TRun& r : runs)
    for (int x = r.X0; x < r.X1; ++x) {
      size_t i = static_cast<size_t>(r.Y) * Cols + x;
      restore.push_back({i, Shadow[i], Known[i]});
    }
  const TState start = State;
  std::string bestOut;
  TState bestState;
  bool have = false;
  for (const TTry& t : tries) {
    State = start;
    for (const TSaved& c : restore) {
      Shadow[c.Index] = c.Cell;
      Known[c.Index] = c.Known;
    }
    std::string s;
    WriteOrder(*t.Runs, t.Order, t.Last, s);
    if (!have || s.size() < bestOut.size()) {
      bestOut = std::move(s);
      bestState = State;
      have = true;
    }
  }
  out += bestOut;
  State = bestState;
}

void TScreenWriter::ShowCursor(std::string& out) {
  const TScreenFrame& frame = *Frame;
  const bool cursorShown = CursorOnScreen();
  if (cursorShown) {
    if (TheCaps.CursorShape) {
      int shape = frame.CursorBlock ? 2 : 4;  // steady block in overwrite mode, else underline
      if (CursorShapeBlock != shape) {
        out += "\x1b[" + std::to_string(shape) + " q";
        CursorShapeBlock = shape;
      }
    }
    if (CursorShown != 1) {
      out += TheCaps.CursorNormal;
      CursorShown = 1;
    }
  } else if (CursorShown != 0) {
    out += TheCaps.CursorInvisible;
    CursorShown = 0;
  }
}

namespace {
// Cells of a row, for finding rows again after they moved.
uint64_t RowHash(const TScreenCell* cells, int n) {
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < n; ++i) {
    h = (h ^ cells[i].Ch) * 1099511628211ull;
    h = (h ^ cells[i].Attr) * 1099511628211ull;
  }
  return h;
}

// The rows [from, to) with the greatest sum of gain; false when no sum is positive.
bool BestRows(const std::vector<int>& gain, int& from, int& to, int& sum) {
  int best = 0, run = 0, start = 0;
  bool found = false;
  for (int y = 0; y < static_cast<int>(gain.size()); ++y) {
    if (run <= 0) {
      run = 0;
      start = y;
    }
    run += gain[y];
    if (run > best) {
      best = run;
      from = start;
      to = y + 1;
      found = true;
    }
  }
  sum = best;
  return found;
}
}  // namespace

std::vector<TScreenWriter::TScroll> TScreenWriter::FindScrolls() const {
  const TTermCaps& c = TheCaps;
  if (Rows < 3 || !c.Cup || (!c.Csr && !(c.Il && c.Dl))) return {};
  // The rows that change, and the columns they change in.
  std::vector<uint8_t> changed(Rows, 0);
  int count = 0, x0 = Cols, x1 = 0;
  for (int y = 0; y < Rows; ++y) {
    size_t row = static_cast<size_t>(y) * Cols;
    // Most frames change a row or two: a row shown as it is wanted is passed over whole.
    if (RowShown(y)) continue;
    int first = -1, last = -1;
    for (int x = 0; x < Cols; ++x)
      if (!Known[row + x] || !(Shadow[row + x] == Want(x, y))) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    changed[y] = 1;
    ++count;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last + 1);
  }
  if (count < 3) return {};
  // Rows the terminal shows that the frame wants on another row, within those columns,
  // vote for the distance. Rows of one cell repeated are left out: they match anything
  // and cost little to write.
  const int span = x1 - x0;
  std::vector<TScreenCell> want(static_cast<size_t>(span));
  std::vector<uint64_t> newHash(Rows), oldHash(Rows);
  std::vector<uint8_t> oldKnown(Rows), uniform(Rows);
  for (int y = 0; y < Rows; ++y) {
    for (int x = x0; x < x1; ++x) want[x - x0] = Want(x, y);
    newHash[y] = RowHash(want.data(), span);
    uniform[y] = std::all_of(want.begin(), want.end(), [&](const TScreenCell& k) { return k == want[0]; });
    size_t row = static_cast<size_t>(y) * Cols;
    oldHash[y] = RowHash(&Shadow[row + x0], span);
    oldKnown[y] = std::memchr(&Known[row + x0], 0, span) == nullptr;
  }
  std::vector<int> votes(2 * Rows, 0);
  for (int y = 0; y < Rows; ++y) {
    if (!changed[y] || uniform[y]) continue;
    for (int from = 0; from < Rows; ++from)
      if (from != y && oldKnown[from] && oldHash[from] == newHash[y]) ++votes[from - y + Rows];
  }
  int d = 0;
  for (int k = 1; k < Rows; ++k)
    for (int sign : {1, -1})
      if (votes[sign * k + Rows] > (d ? votes[d + Rows] : 0)) d = sign * k;
  if (d == 0) return {};
  // Per row, the cells the move brings in place less those it takes away; the best block
  // of rows over the whole width, and over the changed columns where the terminal keeps
  // left and right margins: which costs less is for the bytes to tell.
  auto over = [&](int left, int right, TScroll& scroll) {
    std::vector<int> gain(Rows, 0);
    for (int y = std::max(0, -d); y < std::min(Rows, Rows - d); ++y) {
      size_t here = static_cast<size_t>(y) * Cols, there = static_cast<size_t>(y + d) * Cols;
      int g = 0;
      for (int x = left; x < right; ++x) {
        TScreenCell w = Want(x, y);
        g += (Known[there + x] && Shadow[there + x] == w) - (Known[here + x] && Shadow[here + x] == w);
      }
      gain[y] = g;
    }
    int from = 0, to = 0, sum = 0;
    if (!BestRows(gain, from, to, sum) || sum <= 0 || to - from < 2) return false;
    scroll.N = d;
    scroll.Top = d > 0 ? from : from + d;
    scroll.Bottom = d > 0 ? to - 1 + d : to - 1;
    scroll.Left = left;
    scroll.Right = right;
    return true;
  };
  std::vector<TScroll> scrolls;
  TScroll scroll;
  if (over(0, Cols, scroll)) scrolls.push_back(scroll);
  if (MarginsKnown && c.Margins && c.Csr && span < Cols && over(x0, x1, scroll)) scrolls.push_back(scroll);
  return scrolls;
}

std::vector<TScreenWriter::TScrollWay> TScreenWriter::ScrollWays(const TScroll& sc) const {
  const TTermCaps& c = TheCaps;
  const int n = std::abs(sc.N);
  const bool full = sc.Left == 0 && sc.Right == Cols;
  std::vector<TScrollWay> ways;
  auto offer = [&](std::string s, int x, int y) {
    if (!s.empty()) ways.push_back({std::move(s), x, y});
  };
  // Insert and delete line and left and right margins work within a region left set: it
  // ends first (which sends the cursor home).
  const std::string off = RegionBottom >= 0 ? RegionOff() : "";
  if (full && c.Il && c.Dl) {
    // Lines deleted at one end of the region and inserted at the other: the rows below
    // it go up and come down again.
    // Either leaves the cursor where it was put, at the start of the row (the left margin).
    std::string s = off;
    int at = sc.Top;
    if (sc.N > 0) {
      s += c.Cup(sc.Top, 0) + c.Dl(n);
      if (sc.Bottom < Rows - 1) {
        at = sc.Bottom - n + 1;
        s += c.Cup(at, 0) + c.Il(n);
      }
    } else {
      if (sc.Bottom < Rows - 1) s += c.Cup(sc.Bottom - n + 1, 0) + c.Dl(n);
      s += c.Cup(sc.Top, 0) + c.Il(n);
    }
    offer(std::move(s), 0, at);
  }
  // The rows moved within the region: scrolled by n, else n indexes or reverse indexes at
  // its margin from column `left`, which leave the cursor there (x, y); "" when neither.
  auto moveRows = [&](int left, int& x, int& y) {
    if (sc.N > 0 && c.Indn) return c.Indn(n);
    if (sc.N < 0 && c.Rin) return c.Rin(n);
    const std::string& step = sc.N > 0 ? c.Ind : c.Ri;
    if (step.empty()) return std::string();
    x = left;
    y = sc.N > 0 ? sc.Bottom : sc.Top;
    std::string move = c.Cup(y, x);
    for (int k = 0; k < n; ++k) move += step;
    return move;
  };
  if (c.Csr && full) {
    int x = -1, y = -1;  // where the move leaves the cursor: index and reverse index keep it
    const std::string move = moveRows(0, x, y);
    if (!move.empty()) {
      const bool region = sc.Top > 0 || sc.Bottom < Rows - 1;
      std::string s = off;
      if (region) s += c.Csr(sc.Top, sc.Bottom);
      s += move;
      if (region) {
        // The whole screen again, with DECSTBM's defaults where it is spelled the DEC way;
        // either way the cursor goes home.
        s += RegionOff();
        x = y = 0;
      }
      offer(std::move(s), x, y);
    }
  }
  // Within left and right margins: they are set for the move and the whole width comes
  // back after it. The scroll region is kept from the last scroll or set, and left set.
  // The cursor counts as unknown after it: terminals send it home, or should.
  if (c.Csr && !full && MarginsKnown && c.Margins) {
    const bool whole = sc.Top == 0 && sc.Bottom == Rows - 1;
    const bool kept = whole ? RegionBottom < 0 : RegionTop == sc.Top && RegionBottom == sc.Bottom;
    int x = -1, y = -1;  // not kept: the cursor counts as unknown after the margins
    const std::string move = moveRows(sc.Left, x, y);
    if (!move.empty()) {
      const bool keepMode = !c.MarginsOn.empty() && !c.MarginsAll.empty();
      std::string s = keepMode && !MarginMode ? c.MarginsOn : "";
      s += c.Margins(sc.Left, sc.Right - 1);
      if (!kept) s += whole ? RegionOff() : c.Csr(sc.Top, sc.Bottom);
      s += move + (keepMode ? c.MarginsAll : c.MarginsOff);
      TScrollWay way{std::move(s), -1, -1, whole ? 0 : sc.Top, whole ? -1 : sc.Bottom};
      way.MarginMode = keepMode;
      ways.push_back(std::move(way));
    }
  }
  // The region set (or kept from the last scroll) and left set; an index or reverse index
  // where the cursor already is on the margin.
  if (c.Csr && full && (sc.Top > 0 || sc.Bottom < Rows - 1)) {
    const bool kept = RegionBottom == sc.Bottom && RegionTop == sc.Top;
    std::string s = kept ? "" : c.Csr(sc.Top, sc.Bottom);
    int x = kept ? State.X : 0, y = kept ? State.Y : 0;  // setting it sends the cursor home
    const bool held = kept && State.WrapRow >= 0;
    const int margin = sc.N > 0 ? sc.Bottom : sc.Top;
    const std::string& step = sc.N > 0 ? c.Ind : c.Ri;
    const auto& many = sc.N > 0 ? c.Indn : c.Rin;
    std::string move;
    if (!step.empty() && x >= 0 && y == margin && !held) {
      for (int k = 0; k < n; ++k) move += step;
    } else if (many && !held) {
      move = many(n);  // the cursor stays
    } else if (!step.empty()) {
      move = c.Cup(margin, 0);
      for (int k = 0; k < n; ++k) move += step;
      x = 0;
      y = margin;
    }
    if (!move.empty()) {
      s += move;
      ways.push_back({std::move(s), x, y, sc.Top, sc.Bottom});
    }
  }
  return ways;
}

std::string TScreenWriter::RegionOff() const {
  // DECSTBM's defaults where it is spelled the DEC way.
  std::string all = TheCaps.Csr ? TheCaps.Csr(0, Rows - 1) : "";
  return all == "\x1b[1;" + std::to_string(Rows) + "r" ? std::string("\x1b[r") : all;
}

bool TScreenWriter::ApplyScroll(const TScroll& sc, const TScrollWay& way, bool blankColour, std::string& out) {
  const TTermCaps& c = TheCaps;
  const int n = std::abs(sc.N);
  const int first = sc.N > 0 ? sc.Bottom - n + 1 : sc.Top;  // the rows left blank
  // A terminal with bce blanks them in the background in effect: the one the frame wants
  // most there, when erasing can give it.
  int fill = -1;
  bool change = false;
  if (c.BackColorErase) {
    int count[256] = {};
    for (int y = first; y < first + n; ++y)
      for (int x = sc.Left; x < sc.Right; ++x) {
        TScreenCell w = Want(x, y);
        if (Glyphs[w.Ch].Blank && !Videos[w.Attr].Rev && !Videos[w.Attr].Ul) ++count[w.Attr];
      }
    int a = static_cast<int>(std::max_element(count, count + 256) - count);
    if (count[a] > 0) {
      fill = a;
      // A blank shows the background alone: a rendition with the same one does.
      change = !State.VideoKnown || !Looks({' ', static_cast<TAttr>(a)}, State.Video);
      if (change && blankColour) SetVideo(State, Videos[a], out);
      if (change && !blankColour) fill = -1;
    }
  }
  out += way.Seq;
  const size_t width = static_cast<size_t>(sc.Right - sc.Left);
  auto copyRow = [&](int to, int from) {
    size_t t = static_cast<size_t>(to) * Cols + sc.Left, f = static_cast<size_t>(from) * Cols + sc.Left;
    std::copy_n(&Shadow[f], width, &Shadow[t]);
    std::copy_n(&Known[f], width, &Known[t]);
  };
  if (sc.N > 0)
    for (int y = sc.Top; y < first; ++y) copyRow(y, y + n);
  else
    for (int y = sc.Bottom; y >= sc.Top + n; --y) copyRow(y, y - n);
  for (int y = first; y < first + n; ++y) {
    size_t row = static_cast<size_t>(y) * Cols + sc.Left;
    std::fill_n(&Shadow[row], width, TScreenCell{' ', static_cast<TAttr>(fill < 0 ? 0x07 : fill)});
    std::fill_n(&Known[row], width, static_cast<uint8_t>(fill >= 0));
  }
  State.X = way.X;
  State.Y = way.Y;
  State.WrapRow = -1;  // an index drops a wrap held at the last column
  RegionTop = way.RegionTop;
  RegionBottom = way.RegionBottom;
  MarginMode = MarginMode || way.MarginMode;
  return change;
}

TScreenWriter::TShown TScreenWriter::Shown() const {
  return {Shadow, Known, State, RegionTop, RegionBottom, MarginMode};
}

void TScreenWriter::SetShown(TShown shown) {
  Shadow = std::move(shown.Shadow);
  Known = std::move(shown.Known);
  State = shown.State;
  RegionTop = shown.RegionTop;
  RegionBottom = shown.RegionBottom;
  MarginMode = shown.MarginMode;
}

void TScreenWriter::Render(const TScreenFrame& frame, int cols, int rows, std::string& out) {
  Frame = &frame;
  Fit(cols, rows);
  std::vector<TScroll> scrolls;
  if (!Valid) {
    Repaint(out);
    WriteRuns(ChangedRuns(), out);
  } else if (!(scrolls = FindScrolls()).empty()) {
    // The rows moved by the terminal, each way it can, and the rest written, or everything
    // written: the shortest. Where a way leaves the cursor counts as much as its length,
    // and a region left set as the bytes it saves the next scroll of those rows.
    const TShown before = Shown();
    std::string plain;
    WriteRuns(ChangedRuns(), plain);
    TShown plainShown = Shown();  // what writing the cells leaves
    std::string best;
    size_t bestScore = SIZE_MAX;
    TShown bestShown;
    for (const TScroll& scroll : scrolls) {
      SetShown(before);  // the ways start from what the terminal shows
      const std::vector<TScrollWay> ways = ScrollWays(scroll);
      for (const TScrollWay& way : ways)
        for (bool colour : {true, false}) {
          SetShown(before);
          std::string s;
          // The blank rows' colour may cost a change of rendition, which pays only where
          // their blanks are not written anyway: both are tried.
          const bool changed = ApplyScroll(scroll, way, colour, s);
          WriteRuns(ChangedRuns(), s);
          const size_t credit = way.RegionBottom >= 0 ? TheCaps.Csr(way.RegionTop, way.RegionBottom).size() : 0;
          const size_t score = s.size() - std::min(credit, s.size());
          if (score < bestScore) {
            bestScore = score;
            best = std::move(s);
            bestShown = Shown();
          }
          if (!changed) break;
        }
    }
    if (bestScore != SIZE_MAX && best.size() < plain.size()) {
      SetShown(std::move(bestShown));
      out += best;
    } else {
      SetShown(std::move(plainShown));
      out += plain;
    }
  } else {
    WriteRuns(ChangedRuns(), out);
  }
  ShowCursor(out);
  Frame = nullptr;
}
