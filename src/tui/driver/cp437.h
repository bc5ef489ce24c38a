// Code page 437: the screen model's character set, its Unicode forms and the
// fallbacks for terminals that cannot show Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Unicode code point shown for a CP437 byte (0x00 shows as a blank).
char32_t Cp437ToUnicode(uint8_t ch);
// The CP437 byte for a code point; false when code page 437 has no such character.
bool UnicodeToCp437(char32_t cp, uint8_t& ch);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);
// CP437 bytes as UTF-8 text.
std::string Cp437ToUtf8(std::string_view cp437);
// UTF-8 text as CP437 bytes; characters outside code page 437 (and broken UTF-8) are
// replaced by `missing`, or left out when `missing` is 0.
std::string Utf8ToCp437(std::string_view utf8, char missing = 0);
// The VT100 alternate-character-set letter that draws a CP437 byte (line drawing,
// shades, a few symbols; double lines drawn as single ones), or 0 when there is none.
char Cp437ToAcs(uint8_t ch);
// A plain ASCII stand-in for a CP437 byte: box corners '+', lines '-' and '|', shades
// '#', accented letters without accent; never a control character.
char Cp437ToAscii(uint8_t ch);
