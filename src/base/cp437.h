// Code page 437: the program's character set. One table gives each byte the Unicode
// character the PC shows for it (0x01-0x1F symbols, 0x7F the house); the screen draws
// through it and the text conversions (base/text_encoding.h) are built on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Unicode code point shown for a CP437 byte (0x00 shows as a blank).
char32_t Cp437ToUnicode(uint8_t Ch);
// The CP437 byte whose glyph is cp, also for the look-alikes people type for a glyph
// (Greek beta for the sharp s, ...); false when code page 437 has no such glyph.
bool UnicodeToCp437(char32_t Cp, uint8_t& Ch);
// Writes the UTF-8 form of a code point to out (room for 4 bytes); returns its length.
size_t EncodeUtf8(char32_t Cp, char* Out);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& Out, char32_t Cp);
// The glyphs of CP437 bytes as UTF-8 (what a screen of them shows).
std::string Cp437ToUtf8(std::string_view Cp437);
// UTF-8 glyphs as CP437 bytes; characters outside code page 437 (and broken UTF-8) are
// replaced by `missing`, or left out when `missing` is 0.
std::string Utf8ToCp437(std::string_view Utf8, char Missing = 0);
// Reads the UTF-8 character at s[at]: its length, or 0 when the bytes there are not
// well-formed UTF-8 (stray or missing continuation bytes, overlong forms, surrogates,
// code points above U+10FFFF).
size_t DecodeUtf8(std::string_view S, size_t At, char32_t& Cp);

// Case in code page 437: ASCII's letters and the accented ones it has in both cases
// (Ç/ç, Ü/ü, É/é, Ä/ä, Å/å, Æ/æ, Ö/ö, Ñ/ñ). Any other byte is returned as it is.
char Cp437Upper(char C);
char Cp437Lower(char C);
