/*
 * Reduces a CP437 byte to a single character for terminals that cannot show Unicode. Cp437ToAcs
 * looks up the byte's Unicode code point and groups code points by the line-drawing letter that
 * comes closest. Cp437ToAscii builds on that grouping and goes to its own table, keyed by the raw
 * byte, for what the letters leave open. Neither function keeps state, so the order of the steps
 * inside Cp437ToAscii is all that matters.
 */
#include "tui/driver/cp437.h"

char Cp437ToAcs(uint8_t Ch) {
  switch (Cp437ToUnicode(Ch)) {
    case 0x2500: case 0x2550: return 'q';
    case 0x2502: case 0x2551: return 'x';
    // Mixed corners join the double and single ones: 0xC9 (U+2554) and 0xD5 (U+2552) both give
    // 'l'.
    case 0x250C: case 0x2554: case 0x2552: case 0x2553: return 'l';
    case 0x2510: case 0x2557: case 0x2555: case 0x2556: return 'k';
    case 0x2514: case 0x255A: case 0x2558: case 0x2559: return 'm';
    case 0x2518: case 0x255D: case 0x255B: case 0x255C: return 'j';
    case 0x251C: case 0x2560: case 0x255E: case 0x255F: return 't';
    case 0x2524: case 0x2563: case 0x2561: case 0x2562: return 'u';
    case 0x2534: case 0x2569: case 0x2567: case 0x2568: return 'v';
    case 0x252C: case 0x2566: case 0x2564: case 0x2565: return 'w';
    case 0x253C: case 0x256C: case 0x256A: case 0x256B: return 'n';
    // The checkerboard stands for all three shades (the desktop's pattern, scroll bars):
    // nearly every entry has it, where the board of squares ('h') is rare.
    case 0x2591: case 0x2592: case 0x2593: return 'a';
    case 0x2588: case 0x25A0: return '0';
    case 0x2666: return '`';
    case 0x00B0: return 'f';
    case 0x00B1: return 'g';
    case 0x2022: case 0x2219: case 0x00B7: return '~';
    case 0x2190: case 0x25C4: return ',';
    case 0x2192: case 0x25BA: return '+';
    case 0x2191: case 0x25B2: return '-';
    case 0x2193: case 0x25BC: return '.';
    case 0x2264: return 'y';
    case 0x2265: return 'z';
    case 0x03C0: return '{';
    case 0x00A3: return '}';
    default: return 0;
  }
}

char Cp437ToAscii(uint8_t Ch) {
  if (Ch >= 0x20 && Ch < 0x7F) return static_cast<char>(Ch);
  // Has to precede the switch, where all three shades arrive as 'a' and would become '#'.
  if (Cp437ToUnicode(Ch) == 0x2591) return ':';  // the light shade lighter than the others
  // The letters serve only as class names here: 0xC9 gives 'l' and so '+', while the letter '+'
  // means a right arrow and gives '>'.
  switch (Cp437ToAcs(Ch)) {
    case 'q': return '-';
    case 'x': return '|';
    case 'l': case 'k': case 'm': case 'j': case 't': case 'u': case 'v': case 'w': case 'n':
      return '+';
    case 'a': case '0': return '#';
    case ',': return '<';
    case '+': return '>';
    case '-': return '^';
    case '.': return 'v';
    case '~': return '.';
    // Letters without a case go on to the byte table: 0x9C has the letter '}' but ends as 'L'.
    default: break;
  }
  // Printable ASCII has already returned, so only bytes below 0x20 or from 0x7F up get here.
  switch (Ch) {
    case 0x00: case 0xFF: return ' ';
    case 0x12: case 0x17: return '|';  // up-down arrows (the zoom icon)
    case 0x1D: return '-';             // left-right arrow
    case 0x80: return 'C';
    case 0x81: case 0x96: case 0x97: case 0xA3: return 'u';
    case 0x82: case 0x88: case 0x89: case 0x8A: return 'e';
    case 0x83: case 0x84: case 0x85: case 0x86: case 0xA0: case 0xA6: return 'a';
    case 0x87: return 'c';
    case 0x8B: case 0x8C: case 0x8D: case 0xA1: return 'i';
    case 0x8E: case 0x8F: return 'A';
    case 0x90: return 'E';
    case 0x91: return 'e';
    case 0x92: return 'E';
    case 0x93: case 0x94: case 0x95: case 0xA2: case 0xA7: return 'o';
    case 0x98: return 'y';
    case 0x99: return 'O';
    case 0x9A: return 'U';
    case 0x9B: return 'c';
    case 0x9C: return 'L';
    case 0x9D: return 'Y';
    case 0x9F: return 'f';
    case 0xA4: return 'n';
    case 0xA5: return 'N';
    case 0xA8: return '?';
    case 0xAD: return '!';
    case 0xAE: return '<';
    case 0xAF: return '>';
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return '#';
    case 0xE1: return 'B';
    case 0xE6: return 'u';
    case 0xF0: return '=';
    case 0xF6: return '/';
    case 0xF7: return '~';
    case 0xFB: return 'v';
    case 0xFD: return '2';
    case 0x7F: return '^';
    default: return '?';
  }
}
