// Scanners for the listing parser. ReadEditorLine (ReadSpanLine) copies one line of the
// editor's text (of any text in two spans) into a caller's buffer; the Str... routines work in place on that zero-terminated line
// through a cursor they advance. Blanks here are space and tab; case folding is ASCII
// a-z only. Nothing allocates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/gap_buffer.h"
#include "core/text_spans.h"
#include "base/pstring.h"

// Reads from Pos up to and including the next LF into Line, dropping every CR and
// consuming the LF; stores at most Capacity - 1 characters and a terminator, and leaves
// Pos one past the last character read. At or past the end of the text, or with
// Capacity 0, neither Line nor Pos changes. Capacity 1 stores an empty line and reads
// nothing.
void ReadEditorLine(const TGapBuffer& Editor, TBufPos& Pos, char* Line, uint16_t Capacity);
// The same over the two spans of a text.
void ReadSpanLine(const TTextSpans& Text, TBufPos& Pos, char* Line, uint16_t Capacity);

// Number of leading spaces and tabs.
uint16_t StrSkipBlanks(const char* S);

// Cuts trailing spaces and tabs by writing the terminator behind the last other character.
void StrTrimRight(char* S);

// True when the text at Cursor begins with Key; the cursor then moves past the key.
// Without CaseSensitive only a-z are folded onto A-Z.
bool StrMatchKey(const char* Key, char*& Cursor, bool CaseSensitive);

// Skips blanks, cuts the following run of non-blanks by overwriting the one blank behind
// it with a terminator, and moves the cursor past that blank (further blanks stay).
// Returns the token, empty at the end of the line.
char* StrNextToken(char*& Cursor);

// For a key line such as "MODERATOR:  Name  ": skips blanks (the cursor keeps this move
// even on failure), matches Key ignoring case, and stores the rest of the line without
// leading and trailing blanks into Value, cut to MaxLen characters. The cursor ends on
// the value. False, and Value untouched, when the key does not match.
template <unsigned N>
bool TakeKeyValue(char*& Cursor, const char* Key, PString<N>& Value, uint16_t MaxLen) {
  Cursor += StrSkipBlanks(Cursor);
  if (!StrMatchKey(Key, Cursor, false)) return false;
  StrTrimRight(Cursor);
  Cursor += StrSkipBlanks(Cursor);
  std::string_view Rest(Cursor);
  Value = Rest.substr(0, std::min<size_t>(Rest.size(), MaxLen));
  return true;
}
