// Code page 437 on the terminal: the glyph table (base/cp437.h) and the fallbacks for
// terminals that cannot show Unicode.
#pragma once

#include <cstdint>

#include "base/cp437.h"

// The VT100 alternate-character-set letter that draws a CP437 byte (line drawing,
// shades, a few symbols; double lines drawn as single ones), or 0 when there is none.
char Cp437ToAcs(uint8_t Ch);
// A plain ASCII stand-in for a CP437 byte: box corners '+', lines '-' and '|', shades
// '#', accented letters without accent; never a control character.
char Cp437ToAscii(uint8_t Ch);
