// Text crossing between the program and the system. Inside, text is code page 437 (one
// byte a character); files are read and written in their own encoding, file names are the
// system's bytes, and output for people follows the locale.
//
// The rules, one character at a time:
// - Bytes below 0x20 and 0x7F are themselves both ways (tab, CR, LF, form feed, DEL):
//   in text they are controls, not the PC's symbols.
// - Every other CP437 byte is the Unicode character of its glyph (base/cp437.h).
// - A Unicode character is taken only when it comes back as itself: one without a CP437
//   byte, a look-alike (Greek beta for the sharp s at 0xE1, Greek mu for the micro sign at
//   0xE6, ...) and a PC symbol of a control byte (U+263A for 0x01, U+2302 for 0x7F) are
//   "lacking".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum class TTextEncoding : uint8_t { Cp437, Utf8 };

// "CP437" / "UTF-8".
const char* EncodingName(TTextEncoding encoding);
// "utf-8", "utf8", "cp437", "437", "ibm437" in any case; false for anything else.
bool ParseEncodingName(std::string_view name, TTextEncoding& encoding);

// One character by the rules above.
char32_t Cp437CharToUnicode(uint8_t ch);
bool UnicodeToCp437Char(char32_t cp, uint8_t& ch);

// The whole of bytes is well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);
// How a file's bytes are read: UTF-8 when they are valid UTF-8 and hold a byte above 0x7F,
// else CP437; pure ASCII reads the same either way and is taken as `ascii`.
TTextEncoding DetectEncoding(std::string_view bytes, TTextEncoding ascii = TTextEncoding::Cp437);
// "U+20AC": a character the screen may not be able to show, by its code point.
std::string CodePointName(char32_t cp);
// The UTF-8 byte order mark.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Where the characters without a CP437 form are: how many, and the line and column
// (from 1, tabs to the next multiple of 8, as the editor shows them) of the first.
struct TLackingChars {
  uint64_t Count = 0;
  uint64_t Line = 0, Column = 0;
  char32_t First = 0;  // the first one (U+FFFD for a byte that is not UTF-8)
};

// Told of each stand-in as it is written: its place in the converted text and the bytes
// it stands for.
using TStandInFound = std::function<void(uint64_t at, std::string_view bytes)>;
// UTF-8 to CP437 into out, which may be in.data() itself (the result is never longer):
// each character CP437 lacks, and each byte that is not UTF-8, becomes standIn, is
// counted in lacking and told to found, in order. Returns the length written.
size_t Utf8ToCp437Text(std::string_view in, char* out, char standIn, TLackingChars& lacking,
                       const TStandInFound& found = {});
std::string Utf8ToCp437Text(std::string_view in, char standIn, TLackingChars& lacking);
// CP437 to UTF-8 into out, which has room for three bytes a character; returns the
// length written.
size_t Cp437ToUtf8Text(std::string_view cp437, char* out);
// CP437 to UTF-8, appended to out.
void AppendCp437AsUtf8(std::string& out, std::string_view cp437);
std::string Cp437ToUtf8Text(std::string_view cp437);

// The locale's character set is UTF-8 (nl_langinfo(CODESET); setlocale must have run).
bool LocaleIsUtf8();
// The encoding a new file is written in: UTF-8 under a UTF-8 locale, else CP437.
TTextEncoding LocaleEncoding();

// File names. Under a UTF-8 locale a name that is valid UTF-8 is shown in CP437 with '?'
// for what CP437 lacks, and a typed name is made UTF-8; otherwise the bytes are the name.
std::string SystemNameToCp437(std::string_view name);
std::string Cp437ToSystemName(std::string_view shown);
// Text from the system in the locale's encoding (strerror) as the screen shows it: as names.
inline std::string LocaleToCp437(std::string_view text) { return SystemNameToCp437(text); }
// CP437 text for people on the terminal (standard output, standard error): UTF-8 under a
// UTF-8 locale, else each character the locale can write, '?' for the others.
std::string Cp437ToLocale(std::string_view cp437);

// A system name put into an input line: the text the line shows and the real bytes, which
// the line stands for while it still shows that text (the shown form may have lost
// characters to '?').
struct TShownName {
  std::string Shown, Real;
  const std::string& Set(std::string_view real) {
    Real = real;
    Shown = SystemNameToCp437(real);
    return Shown;
  }
  std::string FromTyped(std::string_view typed) const {
    return !Shown.empty() && typed == Shown ? Real : Cp437ToSystemName(typed);
  }
};
