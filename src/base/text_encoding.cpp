#include "base/text_encoding.h"

#include <langinfo.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "base/cp437.h"

namespace {
bool IsControl(uint32_t c) { return c < 0x20 || c == 0x7F; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}
}  // namespace

const char* EncodingName(TTextEncoding encoding) {
  return encoding == TTextEncoding::Utf8 ? "UTF-8" : "CP437";
}

bool ParseEncodingName(std::string_view name, TTextEncoding& encoding) {
  for (std::string_view n : {"utf-8", "utf8"})
    if (SameFolded(name, n)) {
      encoding = TTextEncoding::Utf8;
      return true;
    }
  for (std::string_view n : {"cp437", "437", "ibm437"})
    if (SameFolded(name, n)) {
      encoding = TTextEncoding::Cp437;
      return true;
    }
  return false;
}

char32_t Cp437CharToUnicode(uint8_t ch) { return IsControl(ch) ? ch : Cp437ToUnicode(ch); }

bool UnicodeToCp437Char(char32_t cp, uint8_t& ch) {
  if (IsControl(cp)) {
    ch = static_cast<uint8_t>(cp);
    return true;
  }
  uint8_t b = 0;
  if (!UnicodeToCp437(cp, b) || IsControl(b) || Cp437ToUnicode(b) != cp) return false;
  ch = b;
  return true;
}

std::string CodePointName(char32_t cp) {
  char s[16];
  std::snprintf(s, sizeof s, "U+%04X", static_cast<unsigned>(cp));
  return s;
}

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    // Runs of ASCII are the common case; skip them a byte at a time without decoding.
    if (static_cast<uint8_t>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp;
    size_t len = DecodeUtf8(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

TTextEncoding DetectEncoding(std::string_view bytes, TTextEncoding ascii) {
  size_t high = 0;
  while (high < bytes.size() && static_cast<uint8_t>(bytes[high]) < 0x80) ++high;
  if (high == bytes.size()) return ascii;
  return IsValidUtf8(bytes.substr(high)) ? TTextEncoding::Utf8 : TTextEncoding::Cp437;
}

size_t Utf8ToCp437Text(std::string_view in, char* out, char standIn, TLackingChars& lacking) {
  size_t i = 0, n = 0;
  uint64_t line = 1, column = 1;
  while (i < in.size()) {
    auto b = static_cast<uint8_t>(in[i]);
    char32_t cp = b;
    size_t len = b < 0x80 ? 1 : DecodeUtf8(in, i, cp);
    uint8_t ch = b;
    if (b < 0x80) {
      out[n++] = static_cast<char>(b);  // ASCII is itself
    } else if (len != 0 && UnicodeToCp437Char(cp, ch)) {
      out[n++] = static_cast<char>(ch);
    } else {
      if (lacking.Count++ == 0) {
        lacking.Line = line;
        lacking.Column = column;
        lacking.First = len ? cp : 0xFFFD;
      }
      out[n++] = standIn;
      ch = static_cast<uint8_t>(standIn);
    }
    i += len ? len : 1;
    if (ch == '\n') {
      ++line;
      column = 1;
    } else if (ch == '\t') {
      column = (column - 1) / 8 * 8 + 9;
    } else if (ch != '\r') {
      ++column;
    }
  }
  return n;
}

std::string Utf8ToCp437Text(std::string_view in, char standIn, TLackingChars& lacking) {
  std::string out(in.size(), '\0');
  out.resize(Utf8ToCp437Text(in, out.data(), standIn, lacking));
  return out;
}

void AppendCp437AsUtf8(std::string& out, std::string_view cp437) {
  for (char c : cp437) {
    auto b = static_cast<uint8_t>(c);
    if (b < 0x80) out += c;
    else AppendUtf8(out, Cp437ToUnicode(b));
  }
}

std::string Cp437ToUtf8Text(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  AppendCp437AsUtf8(out, cp437);
  return out;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

TTextEncoding LocaleEncoding() { return LocaleIsUtf8() ? TTextEncoding::Utf8 : TTextEncoding::Cp437; }

std::string SystemNameToCp437(std::string_view name) {
  if (!LocaleIsUtf8() || !IsValidUtf8(name)) return std::string(name);
  TLackingChars lacking;
  return Utf8ToCp437Text(name, '?', lacking);
}

std::string Cp437ToSystemName(std::string_view shown) {
  return LocaleIsUtf8() ? Cp437ToUtf8Text(shown) : std::string(shown);
}

std::string Cp437ToLocale(std::string_view cp437) {
  if (LocaleIsUtf8()) return Cp437ToUtf8Text(cp437);
  std::string out;
  out.reserve(cp437.size());
  std::mbstate_t state{};
  char buf[MB_LEN_MAX];
  for (char c : cp437) {
    auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out += c;
      continue;
    }
    size_t n = std::wcrtomb(buf, static_cast<wchar_t>(Cp437ToUnicode(b)), &state);
    if (n == static_cast<size_t>(-1)) {
      out += '?';
      state = std::mbstate_t{};
    } else {
      out.append(buf, n);
    }
  }
  return out;
}
