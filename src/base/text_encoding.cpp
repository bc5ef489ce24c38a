#include "base/text_encoding.h"

#include <langinfo.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>

#include "base/cp437.h"
#include "base/nfc.h"

namespace {
// Takes 32 bits so that a whole code point can be tested: cut to a byte, U+0109 would pass for a
// tab.
bool IsControl(uint32_t C) { return C < 0x20 || C == 0x7F; }

// Folds ASCII letters only, so the result does not depend on the locale.
char Lower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

bool SameFolded(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (Lower(A[i]) != Lower(B[i])) return false;
  return true;
}

// The first byte from 0x80 at or after i, or the size: ASCII is looked at 32 bytes a time.
size_t NextHigh(std::string_view S, size_t I) {
  const char* p = S.data();
  const size_t n = S.size();
  constexpr uint64_t High = 0x8080808080808080ull;
  for (uint64_t w[4]; I + sizeof w <= n; I += sizeof w) {
    std::memcpy(w, p + I, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3]) & High) break;
  }
  while (I < n && static_cast<uint8_t>(p[I]) < 0x80) ++I;
  return I;
}

// The CP437 byte from 0x80 of each code point below End, or 0: what UnicodeToCp437Char
// gives for a character of two or three UTF-8 bytes (all of code page 437 is below End).
struct TFromUnicode {
  static constexpr char32_t End = 0x2600;
  uint8_t Byte[End] = {};
  TFromUnicode() {
    for (int b = 0x80; b < 0x100; ++b) {
      char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(b));
      if (cp < End) Byte[cp] = static_cast<uint8_t>(b);
    }
  }
};
const TFromUnicode& FromUnicode() {
  static const TFromUnicode t;
  return t;
}

// The UTF-8 form of each CP437 byte (three bytes or fewer; ASCII is itself).
struct TToUtf8 {
  char Bytes[256][3] = {};
  uint8_t Len[256] = {};
  TToUtf8() {
    for (int b = 0; b < 256; ++b) {
      char buf[4];
      char32_t cp = b < 0x80 ? static_cast<char32_t>(b) : Cp437ToUnicode(static_cast<uint8_t>(b));
      Len[b] = static_cast<uint8_t>(EncodeUtf8(cp, buf));
      std::memcpy(Bytes[b], buf, 3);
    }
  }
};
const TToUtf8& ToUtf8() {
  static const TToUtf8 t;
  return t;
}

// Blocks of ASCII and two-byte characters (U+0080 to U+07FF: the accents, the Greek of
// code page 437) are checked and converted a byte at a time, without branches that depend
// on the text: a continuation byte must follow a lead byte of two and nothing else may.
// Anything else in a block (longer characters, bytes that are not UTF-8) goes a character
// at a time through DecodeUtf8.
constexpr size_t Block = 64;

// The block [i, i + Block) of p (the byte before it a lead byte when `lead`, the one after
// it there) is such a block. `lead` becomes whether its last byte is a lead byte. Each byte
// is judged with the one before it alone, so the compiler may take many at a time.
bool ShortCharsOnly(const uint8_t* p, size_t i, bool& lead) {
  const uint8_t* q = p + i;
  auto cont = [](uint8_t b) { return static_cast<uint8_t>((b & 0xC0) == 0x80); };
  auto leads = [](uint8_t b) { return static_cast<uint8_t>(static_cast<uint8_t>(b - 0xC2) < 0x1E); };
  auto wrong = [](uint8_t b) { return static_cast<uint8_t>(b >= 0xE0 || (b & 0xFE) == 0xC0); };
  uint8_t bad = (cont(q[0]) ^ static_cast<uint8_t>(lead)) | wrong(q[0]);
  for (size_t j = 1; j < Block; ++j) bad |= (cont(q[j]) ^ leads(q[j - 1])) | wrong(q[j]);
  const bool last = leads(q[Block - 1]);
  // A lead byte last needs the continuation byte after the block.
  if (bad || (last && !cont(q[Block]))) return false;
  lead = last;
  return true;
}

// The line and column (from 1, as the editor shows them) just after text.
void EndOf(std::string_view Text, uint64_t& Line, uint64_t& Column) {
  Line = Column = 1;
  for (char c : Text) {
    if (c == '\n') {
      ++Line;
      Column = 1;
    } else if (c == '\t') {
      Column = (Column - 1) / 8 * 8 + 9;
    } else if (c != '\r') {
      ++Column;
    }
  }
}
}  // namespace

const char* EncodingName(TTextEncoding Encoding) {
  return Encoding == TTextEncoding::Utf8 ? "UTF-8" : "CP437";
}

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
  // The table lookup also accepts look-alikes, so the byte is mapped back and must give the same
  // code point. Ch is written only on success.
  if (!UnicodeToCp437(Cp, b) || IsControl(b) || Cp437ToUnicode(b) != Cp) return false;
  Ch = b;
  return true;
}

std::string CodePointName(char32_t Cp) {
  // Four digits are a minimum; even a full 32-bit value needs just 10 characters and the
  // terminator.
  char s[16];
  std::snprintf(s, sizeof s, "U+%04X", static_cast<unsigned>(Cp));
  return s;
}

bool IsValidUtf8(std::string_view Bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(Bytes.data());
  const size_t n = Bytes.size();
  size_t i = NextHigh(Bytes, 0);
  bool lead = false;  // the byte before i is a lead byte of two
  while (i < n) {
    if (i + Block < n && ShortCharsOnly(p, i, lead)) {
      i += Block;
      continue;
    }
    if (lead) ++i;  // the continuation byte of the last block's last character
    lead = false;
    // Characters up to the next block.
    for (size_t end = std::min(n, i + Block); i < end;) {
      char32_t cp;
      size_t len = DecodeUtf8(Bytes, i, cp);
      if (len == 0) return false;
      i += len;
    }
  }
  return true;
}

TTextEncoding DetectEncoding(std::string_view Bytes, TTextEncoding Ascii) {
  size_t high = NextHigh(Bytes, 0);
  if (high == Bytes.size()) return Ascii;
  return IsValidUtf8(Bytes.substr(high)) ? TTextEncoding::Utf8 : TTextEncoding::Cp437;
}

size_t Utf8ToCp437Text(std::string_view In, char* Out, char StandIn, TLackingChars& Lacking,
                       const TStandInFound& Found) {
  size_t i = NextHigh(In, 0);
  if (Out != In.data()) std::memcpy(Out, In.data(), i);
  if (i == In.size()) return i;  // ASCII is itself
  // Composed first (base/nfc.h; a mark may compose with the ASCII letter before it): a
  // composed text is never longer than the one it came from, and is converted as it is.
  const std::optional<std::string> composed = ComposeAccents(In);
  if (composed && composed->size() <= In.size()) {
    In = *composed;
    i = NextHigh(In, 0);
    std::memcpy(Out, In.data(), i);
  }
  size_t n = i;
  const TFromUnicode& table = FromUnicode();
  const auto* in = reinterpret_cast<const uint8_t*>(In.data());
  const size_t size = In.size();
  bool lead = false;  // the byte before i is a lead byte of two
  while (i < size) {
    const bool before = lead;
    if (i + Block < size && ShortCharsOnly(in, i, lead)) {
      // Each byte but a continuation gives one: itself, or the character it leads. Made
      // aside first: a character code page 437 lacks sends the block the longer way.
      char made[Block];
      size_t k = 0;
      unsigned lacking = 0;
      for (size_t j = i; j < i + Block; ++j) {
        const uint8_t b = in[j];
        const uint8_t ch = table.Byte[(b & 0x1F) << 6 | (in[j + 1] & 0x3F)];
        lacking |= static_cast<unsigned>(b >= 0xC0) & static_cast<unsigned>(ch == 0);
        const auto ascii = static_cast<uint8_t>(-static_cast<int>(b < 0x80));  // no branch
        made[k] = static_cast<char>((b & ascii) | (ch & ~ascii));
        k += (b & 0xC0) != 0x80;
      }
      if (!lacking) {
        std::memcpy(Out + n, made, k);  // never ahead of the input still to read
        n += k;
        i += Block;
        continue;
      }
      lead = before;
    }
    if (lead) ++i;  // the continuation byte of the last block's last character
    lead = false;
    for (size_t end = std::min(size, i + Block); i < end;) {
      char32_t cp = in[i];
      size_t len = cp < 0x80 ? 1 : DecodeUtf8(In, i, cp);
      uint8_t ch = cp < 0x80 ? static_cast<uint8_t>(cp) : len != 0 && cp < TFromUnicode::End ? table.Byte[cp] : 0;
      if (ch != 0 || cp == 0) {
        Out[n++] = static_cast<char>(ch);
      } else {
        if (Lacking.Count++ == 0) {
          EndOf(std::string_view(Out, n), Lacking.Line, Lacking.Column);
          Lacking.First = len ? cp : 0xFFFD;
        }
        if (Found) Found(n, In.substr(i, len ? len : 1));  // before out, which may be in, covers it
        Out[n++] = StandIn;
      }
      i += len ? len : 1;
    }
  }
  return n;
}

std::string Utf8ToCp437Text(std::string_view In, char StandIn, TLackingChars& Lacking) {
  // One byte out for each byte in is the upper bound; the string is then cut to the length really
  // written.
  std::string out(In.size(), '\0');
  out.resize(Utf8ToCp437Text(In, out.data(), StandIn, Lacking));
  return out;
}

size_t Cp437ToUtf8Text(std::string_view Cp437, char* Out) {
  const TToUtf8& table = ToUtf8();
  size_t i = NextHigh(Cp437, 0), n = i;
  std::memcpy(Out, Cp437.data(), i);  // runs of ASCII are the whole of many texts
  for (; i < Cp437.size(); ++i) {
    const auto b = static_cast<uint8_t>(Cp437[i]);
    std::memcpy(Out + n, table.Bytes[b], 3);
    n += table.Len[b];
  }
  return n;
}

void AppendCp437AsUtf8(std::string& Out, std::string_view Cp437) {
  const size_t at = Out.size();
  Out.resize(at + Cp437.size() * 3);
  Out.resize(at + Cp437ToUtf8Text(Cp437, Out.data() + at));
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
      // A failed conversion leaves the shift state unspecified, so it is reset before the next
      // character.
      state = std::mbstate_t{};
    } else {
      out.append(buf, n);
    }
  }
  return out;
}
