/*
 * Copies a text line by line into a caller's buffer and picks keys and tokens out of it in place.
 * Tokens are pointers into that buffer, so they last only until the next line is read into it.
 */
#include "core/scan.h"

namespace {

constexpr char CR = 13;
constexpr char LF = 10;

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

char UpCase(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

}  // namespace

void ReadSpanLine(const TTextSpans& Text, TBufPos& Pos, char* Line, uint16_t Capacity) {
  const size_t End = Text.Size();
  if (Pos >= End || Capacity == 0) return;
  uint16_t Count = 0;
  // A full buffer ends the read early and the rest comes back as the next line. With Capacity 256,
  // 255 characters fill it before their LF is read, so the next call yields an empty line.
  while (Count < Capacity - 1) {
    char c = Text.At(Pos);
    ++Pos;
    if (c != CR && c != LF) Line[Count++] = c;
    if (Pos == End || c == LF) break;
  }
  Line[Count] = 0;
}

void ReadEditorLine(const TGapBuffer& Editor, TBufPos& Pos, char* Line, uint16_t Capacity) {
  ReadSpanLine(SpansOf(Editor), Pos, Line, Capacity);
}

uint16_t StrSkipBlanks(const char* S) {
  size_t n = 0;
  while (IsBlank(S[n])) ++n;
  return static_cast<uint16_t>(std::min<size_t>(n, UINT16_MAX));
}

void StrTrimRight(char* S) {
  size_t n = std::strlen(S);
  while (n > 0 && IsBlank(S[n - 1])) --n;
  S[n] = 0;
}

bool StrMatchKey(const char* Key, char*& Cursor, bool CaseSensitive) {
  size_t i = 0;
  for (; Key[i] != 0; ++i) {
    char t = Cursor[i];
    if (t == 0) return false;  // text shorter than the key
    if (CaseSensitive ? t != Key[i] : UpCase(t) != UpCase(Key[i])) return false;
  }
  // Moved only after a full match, so a caller can try several keys in turn at the same place.
  Cursor += i;
  return true;
}

char* StrNextToken(char*& Cursor) {
  Cursor += StrSkipBlanks(Cursor);
  char* Token = Cursor;
  while (*Cursor != 0 && !IsBlank(*Cursor)) ++Cursor;
  // At the end of the line the cursor stays on the terminator, so further calls return empty
  // tokens.
  if (*Cursor != 0) *Cursor++ = 0;
  return Token;
}
