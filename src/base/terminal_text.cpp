/*
 * Bytes are judged one character at a time from left to right and written to an output that never
 * runs ahead of the input, which is what lets both be the same buffer. The string forms size their
 * result to the input and cut it to the length returned.
 */
#include "base/terminal_text.h"

#include <cstdint>

#include "base/text_encoding.h"

namespace {
// The length of the well-formed UTF-8 character at In (shortest form, no surrogate, at
// most U+10FFFF) and its code point; 0 when there is none.
size_t Utf8Char(const uint8_t* In, size_t Size, char32_t& Cp) {
  const uint8_t b = In[0];
  size_t len;
  char32_t min;
  if (b >= 0xC2 && b <= 0xDF) { len = 2; Cp = b & 0x1F; min = 0x80; }
  else if (b >= 0xE0 && b <= 0xEF) { len = 3; Cp = b & 0x0F; min = 0x800; }
  else if (b >= 0xF0 && b <= 0xF4) { len = 4; Cp = b & 0x07; min = 0x10000; }
  else return 0;
  if (Size < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((In[i] & 0xC0) != 0x80) return 0;
    Cp = (Cp << 6) | (In[i] & 0x3F);
  }
  // Cp < min refuses overlong forms: E0 80 80 passes the lead and continuation tests but gives 0,
  // below 0x800.
  if (Cp < min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return 0;
  return len;
}
}  // namespace

size_t CleanTerminalBytes(const char* In, size_t Size, char* Out, bool Utf8, bool KeepLineFeeds) {
  const auto* in = reinterpret_cast<const uint8_t*>(In);
  size_t from = 0, to = 0;
  while (from < Size) {
    const uint8_t b = in[from];
    if (b < 0x20 || b == 0x7F) {
      Out[to++] = b == '\n' && KeepLineFeeds ? '\n' : '?';
      ++from;
    } else if (b < 0x80) {
      Out[to++] = static_cast<char>(b);
      ++from;
    } else if (!Utf8) {
      Out[to++] = b <= 0x9F ? '?' : static_cast<char>(b);
      ++from;
    } else {
      char32_t cp = 0;
      const size_t len = Utf8Char(in + from, Size - from, cp);
      // C2 9B is well formed but decodes to U+009B, a C1 control: one '?' replaces both bytes. A
      // malformed character gives up one byte only, so what follows is judged afresh.
      if (len == 0 || cp <= 0x9F) {
        Out[to++] = '?';
        from += len ? len : 1;
      } else {
        for (size_t i = 0; i < len; ++i) Out[to++] = static_cast<char>(in[from++]);
      }
    }
  }
  return to;
}

std::string CleanForTerminal(std::string_view Text, bool Utf8, bool KeepLineFeeds) {
  std::string out(Text.size(), '\0');
  out.resize(CleanTerminalBytes(Text.data(), Text.size(), out.data(), Utf8, KeepLineFeeds));
  return out;
}

std::string CleanForTerminal(std::string_view Text, bool KeepLineFeeds) {
  return CleanForTerminal(Text, LocaleIsUtf8(), KeepLineFeeds);
}
