/*
 * Converts between characters and key codes by scan code, with one letter table serving both
 * directions, so the two Alt functions cannot disagree about a letter.
 */
#include "base/keys.h"

#include <cctype>

namespace {
// Scan codes of A..Z on the PC keyboard.
constexpr uint8_t kAltScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
}  // namespace

uint16_t GetAltCode(char C) {
  unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(C)));
  if (u >= 'A' && u <= 'Z') return static_cast<uint16_t>(kAltScan[u - 'A'] << 8);
  // The digit row's codes run on from 0x78, so '3' gives 0x7A00.
  if (u >= '1' && u <= '9') return static_cast<uint16_t>((0x78 + (u - '1')) << 8);
  if (u == '0') return kbAlt0;
  return 0;
}

char GetAltChar(uint16_t KeyCode) {
  // A character in the low byte means no Alt code: kbEnter, 0x1C0D, stops here.
  if ((KeyCode & 0xFF) != 0) return 0;
  uint8_t scan = KeyCode >> 8;
  for (int i = 0; i < 26; ++i)
    if (kAltScan[i] == scan) return static_cast<char>('A' + i);
  if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + (scan - 0x78));
  if (scan == 0x81) return '0';
  return 0;
}

char GetCtrlChar(uint16_t KeyCode) {
  if (KeyCode >= 1 && KeyCode <= 26) return static_cast<char>('A' + KeyCode - 1);
  return 0;
}
