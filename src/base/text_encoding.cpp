#include "base/text_encoding.h"

#include <langinfo.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "base/cp437.h"

namespace {
bool IsControl(uint32_t C) { return C < 0x20 || C == 0x7F; }

char Lower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

bool SameFolded(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (Lower(A[i]) != Lower(B[i])) return false;
  return true;
}
}  // namespace

bool ParseEncodingName(std::string_view Name, TTextEncoding& Encoding) {
  for (std::string_view n : {"utf-8", "utf8"})
    if (SameFolded(Name, n)) {
      Encoding = TTextEncoding::Utf8;
      return true;
    }
  for (std::string_view n : {"cp437", "437", "ibm437"})
    if (SameFolded(Name, n)) {
      Encoding = TTextEncoding::Cp437;
      return true;
    }
  return false;
}

char32_t Cp437CharToUnicode(uint8_t Ch) { return IsControl(Ch) ? Ch : Cp437ToUnicode(Ch); }

bool UnicodeToCp437Char(char32_t Cp, uint8_t& Ch) {
  if (IsControl(Cp)) {
    Ch = static_cast<uint8_t>(Cp);
    return true;
  }
  uint8_t b = 0;
  if (!UnicodeToCp437(Cp, b) || IsControl(b) || Cp437ToUnicode(b) != Cp) return false;
  Ch = b;
  return true;
}

std::string CodePointName(char32_t Cp) {
  char s[16];
  std::snprintf(s, sizeof s, "U+%04X", static_cast<unsigned>(Cp));
  return s;
}

bool IsValidUtf8(std::string_view Bytes) {
  size_t i = 0;
  while (i < Bytes.size()) {
    // Runs of ASCII are the common case; skip them a byte at a time without decoding.
    if (static_cast<uint8_t>(Bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp;
    size_t len = DecodeUtf8(Bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

TTextEncoding DetectEncoding(std::string_view Bytes, TTextEncoding Ascii) {
  size_t high = 0;
  while (high < Bytes.size() && static_cast<uint8_t>(Bytes[high]) < 0x80) ++high;
  if (high == Bytes.size()) return Ascii;
  return IsValidUtf8(Bytes.substr(high)) ? TTextEncoding::Utf8 : TTextEncoding::Cp437;
}

size_t Utf8ToCp437Text(std::string_view In, char* Out, char StandIn, TLackingChars& Lacking) {
  size_t i = 0, n = 0;
  uint64_t line = 1, column = 1;
  while (i < In.size()) {
    auto b = static_cast<uint8_t>(In[i]);
    char32_t cp = b;
    size_t len = b < 0x80 ? 1 : DecodeUtf8(In, i, cp);
    uint8_t ch = b;
    if (b < 0x80) {
      Out[n++] = static_cast<char>(b);  // ASCII is itself
    } else if (len != 0 && UnicodeToCp437Char(cp, ch)) {
      Out[n++] = static_cast<char>(ch);
    } else {
      if (Lacking.Count++ == 0) {
        Lacking.Line = line;
        Lacking.Column = column;
        Lacking.First = len ? cp : 0xFFFD;
      }
      Out[n++] = StandIn;
      ch = static_cast<uint8_t>(StandIn);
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

std::string Utf8ToCp437Text(std::string_view In, char StandIn, TLackingChars& Lacking) {
  std::string out(In.size(), '\0');
  out.resize(Utf8ToCp437Text(In, out.data(), StandIn, Lacking));
  return out;
}

void AppendCp437AsUtf8(std::string& Out, std::string_view Cp437) {
  for (char c : Cp437) {
    auto b = static_cast<uint8_t>(c);
    if (b < 0x80) Out += c;
    else AppendUtf8(Out, Cp437ToUnicode(b));
  }
}

std::string Cp437ToUtf8Text(std::string_view Cp437) {
  std::string out;
  out.reserve(Cp437.size());
  AppendCp437AsUtf8(out, Cp437);
  return out;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

TTextEncoding LocaleEncoding() { return LocaleIsUtf8() ? TTextEncoding::Utf8 : TTextEncoding::Cp437; }

std::string SystemNameToCp437(std::string_view Name) {
  if (!LocaleIsUtf8() || !IsValidUtf8(Name)) return std::string(Name);
  TLackingChars lacking;
  return Utf8ToCp437Text(Name, '?', lacking);
}

std::string Cp437ToSystemName(std::string_view Shown) {
  return LocaleIsUtf8() ? Cp437ToUtf8Text(Shown) : std::string(Shown);
}

std::string Cp437ToLocale(std::string_view Cp437) {
  if (LocaleIsUtf8()) return Cp437ToUtf8Text(Cp437);
  std::string out;
  out.reserve(Cp437.size());
  std::mbstate_t state{};
  char buf[MB_LEN_MAX];
  for (char c : Cp437) {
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
