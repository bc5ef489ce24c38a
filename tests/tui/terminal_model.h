// A small model of an xterm-like terminal for checking what output shows: printing with
// a pending wrap at the last column, the cursor moves, SGR colours, erasing in the
// background colour (when bce), save and restore, the line-drawing set, and moving rows:
// the scroll region, left and right margins (mode 69), index and reverse index, scroll up
// and down, insert and delete line, each within the margins, and moves up and down that
// stop at the region's margins. The repeat
// (CSI n b) repeats only a single-byte character, as tmux does; anything it does not
// know is recorded as an error.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

class TTermModel {
 public:
  struct TCell {
    std::string Ch = " ";
    int Fg = -1, Bg = -1;  // -1: default
    bool Bold = false, Rev = false, Ul = false;
  };

  TTermModel(int cols, int rows, bool bce)
      : Cols(cols), Rows(rows), Bce(bce), Grid(cols * rows), Bottom(rows - 1), Right(cols - 1) {}

  int Cols, Rows;
  bool Bce;
  std::vector<TCell> Grid;
  int X = 0, Y = 0;
  std::vector<std::string> Errors;
  // As tmux: after the last column the cursor is past it, and a line feed, reverse index,
  // vpa or cub leaves it there (cub counting from past it); cuu, cud and CR bring it back.
  bool PastEnd = false;

  // Counts from zero and checks no bounds: the cell that CSI 5;10H moves to is At(9, 4).
  const TCell& At(int x, int y) const { return Grid[y * Cols + x]; }

  void Feed(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == 0x1b) {
        i = Escape(s, i + 1);
      } else if (c < 0x20) {
        Control(c);
        ++i;
      } else {
        // The lead byte alone gives the length: 0x41 takes 1 byte, 0xC3 takes 2, 0xE2 takes 3.
        // Whatever its length, a character fills one cell.
        size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        Print(s.substr(i, n));
        i += n;
      }
    }
  }

 private:
  TCell Pen;  // the rendition of new characters and erased cells
  bool Wrap = false;
  bool Acs = false;
  std::string Last;  // the last single-byte character printed ("" after others)
  int SavedX = 0, SavedY = 0;
  TCell SavedPen;
  bool SavedAcs = false;
  int Top = 0, Bottom, Left = 0, Right;  // the margins, inclusive
  bool LeftRight = false;                // mode 69

  // Rows [top, bottom] within the left and right margins move up n (down when n < 0);
  // the rows left are blank.
  void Scroll(int top, int bottom, int n) {
    for (int k = 0; k < std::abs(n); ++k) {
      if (n > 0) {
        for (int y = top; y < bottom; ++y)
          for (int x = Left; x <= Right; ++x) Grid[y * Cols + x] = Grid[(y + 1) * Cols + x];
        for (int x = Left; x <= Right; ++x) Grid[bottom * Cols + x] = Blank();
      } else {
        for (int y = bottom; y > top; --y)
          for (int x = Left; x <= Right; ++x) Grid[y * Cols + x] = Grid[(y - 1) * Cols + x];
        for (int x = Left; x <= Right; ++x) Grid[top * Cols + x] = Blank();
      }
    }
  }
  bool InMargins() const { return Y >= Top && Y <= Bottom && X >= Left && X <= Right; }
  void Index() {
    Wrap = Wrap && PastEnd;
    if (Y == Bottom && X >= Left && X <= Right) Scroll(Top, Bottom, 1);
    else if (Y < Rows - 1) ++Y;
    else Errors.push_back("scrolled");
  }

  // An erased cell takes at most the pen's background, never its foreground, bold, reverse or
  // underline.
  TCell Blank() const {
    TCell b;
    if (Bce) b.Bg = Pen.Bg;
    return b;
  }

  void Print(std::string ch) {
    // Text written between narrowed margins wraps at them; output meant for the whole
    // screen never writes there.
    if (Left > 0 || Right < Cols - 1) Errors.push_back("printed within margins");
    if (Acs && ch.size() == 1) {
      static const char* const kAcs[][2] = {
          {"q", "─"}, {"x", "│"}, {"l", "┌"}, {"k", "┐"}, {"m", "└"}, {"j", "┘"},
          {"t", "├"}, {"u", "┤"}, {"v", "┴"}, {"w", "┬"}, {"n", "┼"}, {"a", "▒"},
          {"h", "░"}, {"0", "█"}, {"`", "◆"}, {"~", "·"}};
      for (const auto& m : kAcs)
        if (ch == m[0]) { ch = m[1]; break; }
    }
    if (Wrap) {
      Wrap = false;
      X = 0;
      if (Y == Bottom) {  // a wrap at the region's bottom scrolls it: never meant
        Errors.push_back("scrolled");
        Scroll(Top, Bottom, 1);
      } else if (++Y >= Rows) {
        Errors.push_back("scrolled");
        Y = Rows - 1;
      }
    }
    TCell cell = Pen;
    cell.Ch = ch;
    Grid[Y * Cols + X] = cell;
    Last = (ch.size() == 1 && !Acs) ? ch : "";
    if (X == Cols - 1) Wrap = true;
    else ++X;
  }

  void Control(unsigned char c) {
    switch (c) {
      case '\r': X = 0; Wrap = false; break;
      case '\n': Index(); break;
      case '\b': if (X > 0) --X; Wrap = false; break;
      case 0x0E: case 0x0F: break;  // shifts: G0 is the one used
      default: Errors.push_back("control " + std::to_string(c)); break;
    }
  }

  size_t Escape(const std::string& s, size_t i) {
    if (i >= s.size()) { Errors.push_back("lone ESC"); return i; }
    char c = s[i];
    if (c == '7') { SavedX = X; SavedY = Y; SavedPen = Pen; SavedAcs = Acs; Wrap = false; return i + 1; }
    if (c == '8') { X = SavedX; Y = SavedY; Pen = SavedPen; Acs = SavedAcs; Wrap = false; return i + 1; }
    if (c == '(' && i + 1 < s.size()) { Acs = s[i + 1] == '0'; return i + 2; }
    if (c == 'D') { Index(); return i + 1; }
    if (c == 'M') {
      Wrap = Wrap && PastEnd;
      if (Y == Top && X >= Left && X <= Right) Scroll(Top, Bottom, -1);
      else if (Y > 0) --Y;
      return i + 1;
    }
    if (c != '[') { Errors.push_back(std::string("ESC ") + c); return i + 1; }
    size_t j = i + 1;
    std::string params;
    while (j < s.size() && (s[j] < 0x40 || s[j] > 0x7E)) params += s[j++];
    if (j >= s.size()) { Errors.push_back("cut CSI"); return j; }
    Csi(params, s[j]);
    return j + 1;
  }

  // An omitted number becomes -1 so that Csi can choose its default: "" gives {-1}, "5;" gives {5,
  // -1}. The result has at least one entry, which Csi relies on for p[0].
  static std::vector<int> Numbers(const std::string& p) {
    std::vector<int> v;
    int n = -1;
    for (char c : p) {
      if (c >= '0' && c <= '9') n = (n < 0 ? 0 : n * 10) + (c - '0');
      else if (c == ';') { v.push_back(n); n = -1; }
    }
    v.push_back(n);
    return v;
  }

  void Csi(const std::string& params, char final) {
    if (!params.empty() && params[0] == '?' && (final == 'h' || final == 'l') && params == "?69") {
      LeftRight = final == 'h';
      Left = 0;
      Right = Cols - 1;
      return;
    }
    if (!params.empty() && (params[0] == '?' || params.back() == ' ')) return;  // modes, cursor shape
    std::vector<int> p = Numbers(params);
    auto home = [&] { X = Y = 0; Wrap = false; };
    int n = p[0] < 1 ? 1 : p[0];
    auto clampX = [&](int x) { X = x < 0 ? 0 : x >= Cols ? Cols - 1 : x; Wrap = false; };
    auto clampY = [&](int y) { Y = y < 0 ? 0 : y >= Rows ? Rows - 1 : y; Wrap = false; };
    switch (final) {
      case 'H': clampY(n - 1); clampX((p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1); break;
      case 'G': clampX(n - 1); break;
      case 'd': {
        bool past = Wrap && PastEnd;
        clampY(n - 1);
        Wrap = past;
        break;
      }
      // As in xterm, a move up or down from within the scroll region stops at its margin.
      case 'A': clampY(Y >= Top ? std::max(Top, Y - n) : Y - n); break;
      case 'B': clampY(Y <= Bottom ? std::min(Bottom, Y + n) : Y + n); break;
      case 'C': clampX(X + n); break;
      case 'D': clampX((Wrap && PastEnd ? Cols : X) - n); break;
      case 'J':
        if (p[0] != 2) Errors.push_back("ED " + params);
        for (auto& c : Grid) c = Blank();
        break;
      case 'K':
        if (p[0] > 0) Errors.push_back("EL " + params);
        for (int x = X; x < Cols; ++x) Grid[Y * Cols + x] = Blank();
        Wrap = false;
        break;
      case 'X':
        for (int x = X; x < Cols && x < X + n; ++x) Grid[Y * Cols + x] = Blank();
        Wrap = false;
        break;
      case 'r':
        Top = p[0] > 0 ? p[0] - 1 : 0;
        Bottom = p.size() > 1 && p[1] > 0 ? p[1] - 1 : Rows - 1;
        if (Top >= Bottom || Bottom >= Rows) Errors.push_back("DECSTBM " + params);
        home();
        break;
      case 's':
        if (!LeftRight) { Errors.push_back("CSI s without mode 69"); break; }
        Left = p[0] > 0 ? p[0] - 1 : 0;
        Right = p.size() > 1 && p[1] > 0 ? p[1] - 1 : Cols - 1;
        if (Left >= Right || Right >= Cols) Errors.push_back("DECSLRM " + params);
        home();
        break;
      case 'S': Scroll(Top, Bottom, n); break;
      case 'T': Scroll(Top, Bottom, -n); break;
      case 'L': case 'M':
        if (InMargins()) Scroll(Y, Bottom, final == 'L' ? -std::min(n, Bottom - Y + 1) : std::min(n, Bottom - Y + 1));
        X = Left;
        Wrap = false;
        break;
      case 'b':
        if (!Last.empty()) {
          std::string ch = Last;
          for (int k = 0; k < n; ++k) Print(ch);
        }
        break;
      case 'm':
        for (int v : p) Sgr(v < 0 ? 0 : v);
        break;
      default: Errors.push_back(std::string("CSI ") + params + final); break;
    }
  }

  // Colours are stored as 0 to 15: 31 gives 1, and the bright 94 gives 12.
  void Sgr(int v) {
    if (v == 0) Pen = TCell{};
    else if (v == 1) Pen.Bold = true;
    else if (v == 4) Pen.Ul = true;
    else if (v == 7) Pen.Rev = true;
    else if (v >= 30 && v <= 37) Pen.Fg = v - 30;
    else if (v >= 40 && v <= 47) Pen.Bg = v - 40;
    else if (v >= 90 && v <= 97) Pen.Fg = v - 90 + 8;
    else if (v >= 100 && v <= 107) Pen.Bg = v - 100 + 8;
    else if (v == 39) Pen.Fg = -1;
    else if (v == 49) Pen.Bg = -1;
    else Errors.push_back("SGR " + std::to_string(v));
  }
};
