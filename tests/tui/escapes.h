// Terminal output made readable in test messages: ESC as "ESC", other controls as \xNN.
#pragma once

#include <cstdio>
#include <string>

inline std::string Show(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1b) out += "ESC";
    else if (c < 0x20) { char b[8]; std::snprintf(b, sizeof b, "\\x%02X", c); out += b; }
    else out += static_cast<char>(c);
  }
  return out;
}
