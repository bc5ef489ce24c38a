/*
 * Breaks text into rows of a fixed width and draws those that fit the view. LayoutStaticText needs
 * no view, so a caller can count rows in advance by the same rules that Draw follows.
 */
#include "tui/controls/static_text.h"

namespace {
constexpr char kCentre = 0x03;
bool IsLineEnd(char C) { return C == '\r' || C == '\n'; }
}  // namespace

std::vector<std::string> LayoutStaticText(std::string_view S, int Width) {
  std::vector<std::string> rows;
  if (Width < 1) return rows;
  const size_t w = static_cast<size_t>(Width);
  const size_t l = S.size();
  size_t p = 0;
  bool centre = false;
  while (p < l) {
    if (S[p] == kCentre) {
      centre = true;
      ++p;
    }
    // Take words while they fit; j marks the end of the last word that did.
    size_t i = p, j;
    do {
      j = p;
      while (p < l && S[p] == ' ') ++p;
      while (p < l && S[p] != ' ' && !IsLineEnd(S[p])) ++p;
    } while (p < l && p < i + w && !IsLineEnd(S[p]));
    // At width 5, "ab cdefg" overshoots to p = 8, so p goes back to j = 2 and "cdefg" gets the
    // next row.
    if (p > i + w) p = j > i ? j : i + w;  // break before the word, or inside a too-long one
    size_t n = p - i;
    std::string row(w, ' ');
    // n is at most w here, so the margin cannot wrap below zero.
    size_t at = centre ? (w - n) / 2 : 0;
    row.replace(at, n, S.substr(i, n));
    rows.push_back(std::move(row));
    while (p < l && S[p] == ' ') ++p;
    if (p < l && IsLineEnd(S[p])) {
      // Centring ends at a line break, not at a wrap, so all rows of a wrapped paragraph stay
      // centred.
      centre = false;
      if (S[p] == '\r' && p + 1 < l && S[p + 1] == '\n') ++p;
      ++p;
    }
  }
  return rows;
}

TStaticText::TStaticText(const TRect& Bounds, std::string_view Text) : TView(Bounds), Text(Text) {}

std::string TStaticText::GetText() const { return Text; }

void TStaticText::Draw() {
  TAttr color = GetColor(crStaticText);
  std::vector<std::string> rows = LayoutStaticText(GetText(), Size.X);
  for (int y = 0; y < Size.Y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, Size.X);
    // Lines without a row are still written as blanks, which clears what was there.
    if (y < static_cast<int>(rows.size())) b.MoveStr(0, rows[static_cast<size_t>(y)], color);
    WriteLine(0, y, Size.X, 1, b);
  }
}
