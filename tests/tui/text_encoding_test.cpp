// The conversions between code page 437 text and the system's encodings.
#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp437.h"
#include "support/locale.h"

namespace {

TEST(TextEncoding, EveryByteComesBackThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  TLackingChars lacking;
  EXPECT_EQ(Utf8ToCp437Text(Cp437ToUtf8Text(all), '?', lacking), all);
  EXPECT_EQ(lacking.Count, 0u);
  // Controls are themselves, not the PC's symbols for them.
  EXPECT_EQ(Cp437ToUtf8Text("\x01\t\r\n\x0C\x7F"), "\x01\t\r\n\x0C\x7F");
}

TEST(TextEncoding, OnlyCharactersThatComeBackAsThemselvesAreTaken) {
  struct { char32_t Cp; int Byte; } cases[] = {
    {0xE9, 0x82},     // e acute
    {0xDF, 0xE1},     // sharp s
    {0x3B2, -1},      // Greek beta: 0xE1 reads back as the sharp s
    {0xB5, 0xE6},     // micro sign
    {0x3BC, -1},      // Greek mu
    {0x3C0, 0xE3},    // pi, QWK's line end, is a character like any other here
    {0x263A, -1},     // the PC's symbol for 0x01
    {0x2302, -1},     // the house of 0x7F
    {0x01, 0x01},     {0x7F, 0x7F},
    {0xA0, 0xFF},     // no-break space
    {0x20AC, -1},     {0x65E5, -1}, {0x1F600, -1},
  };
  for (const auto& c : cases) {
    uint8_t ch = 0;
    bool ok = UnicodeToCp437Char(c.Cp, ch);
    auto cp = static_cast<unsigned>(c.Cp);
    EXPECT_EQ(ok, c.Byte >= 0) << std::hex << cp;
    if (ok) {
      EXPECT_EQ(ch, c.Byte) << std::hex << cp;
    }
  }
}

TEST(TextEncoding, DetectionAndValidity) {
  struct { const char* Name; std::string Bytes; bool Valid; TTextEncoding Read; } cases[] = {
    {"ASCII", "plain\r\n", true, TTextEncoding::Cp437},
    {"UTF-8", "Caf\xC3\xA9", true, TTextEncoding::Utf8},
    {"BOM only", "\xEF\xBB\xBF", true, TTextEncoding::Utf8},
    {"four bytes", "\xF0\x9F\x98\x80", true, TTextEncoding::Utf8},
    {"CP437 accents", "Caf\x82", false, TTextEncoding::Cp437},
    {"cut at the end", "Caf\xC3", false, TTextEncoding::Cp437},
    {"overlong slash", "\xC0\xAF", false, TTextEncoding::Cp437},
    {"surrogate", "\xED\xA0\x80", false, TTextEncoding::Cp437},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false, TTextEncoding::Cp437},
    {"stray continuation", "a\x80z", false, TTextEncoding::Cp437},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Name;
    EXPECT_EQ(DetectEncoding(c.Bytes), c.Read) << c.Name;
  }
  EXPECT_EQ(DetectEncoding("plain", TTextEncoding::Utf8), TTextEncoding::Utf8);
}

TEST(TextEncoding, LackingCharactersAreCountedWithThePlaceOfTheFirst) {
  TLackingChars lacking;
  std::string out = Utf8ToCp437Text("line\r\n\tab\xE2\x82\xAC x\xF0\x9F\x98\x80 \xC3", '?', lacking);
  EXPECT_EQ(out, "line\r\n\tab? x? ?");
  EXPECT_EQ(lacking.Count, 3u);
  EXPECT_EQ(lacking.Line, 2u);
  EXPECT_EQ(lacking.Column, 11u);
  EXPECT_EQ(lacking.First, 0x20ACu);
}

TEST(TextEncoding, NamesAndOutputFollowTheLocale) {
  {
    TLocale utf8("C.UTF-8");
    EXPECT_TRUE(LocaleIsUtf8());
    EXPECT_EQ(SystemNameToCp437("Caf\xC3\xA9-\xC3\x9C" "bersicht.Kor"), "Caf\x82-\x9A" "bersicht.Kor");
    EXPECT_EQ(SystemNameToCp437("\xE6\x97\xA5.Kor"), "?.Kor");
    EXPECT_EQ(SystemNameToCp437("Caf\xE9.Kor"), "Caf\xE9.Kor") << "not UTF-8: the bytes as they are";
    EXPECT_EQ(Cp437ToSystemName("R\x82sum\x82.Kor"), "R\xC3\xA9sum\xC3\xA9.Kor");
    EXPECT_EQ(Cp437ToLocale("From: Zo\x89 Bront\x89"), "From: Zo\xC3\xAB Bront\xC3\xAB");

    TShownName listed;
    EXPECT_EQ(listed.Set("\xE6\x97\xA5.Kor"), "?.Kor");
    EXPECT_EQ(listed.FromTyped("?.Kor"), "\xE6\x97\xA5.Kor") << "the listed name keeps its bytes";
    EXPECT_EQ(listed.FromTyped("\x82.Kor"), "\xC3\xA9.Kor");
  }
  TLocale c("C");
  EXPECT_FALSE(LocaleIsUtf8());
  EXPECT_EQ(SystemNameToCp437("Caf\xC3\xA9"), "Caf\xC3\xA9");
  EXPECT_EQ(Cp437ToSystemName("Caf\x82"), "Caf\x82");
  EXPECT_EQ(Cp437ToLocale("Zo\x89!"), "Zo?!") << "ASCII has no e diaeresis";
}

TEST(TextEncoding, EncodingNames) {
  TTextEncoding e = TTextEncoding::Cp437;
  EXPECT_TRUE(ParseEncodingName("UTF-8", e));
  EXPECT_EQ(e, TTextEncoding::Utf8);
  EXPECT_TRUE(ParseEncodingName("cp437", e));
  EXPECT_EQ(e, TTextEncoding::Cp437);
  EXPECT_TRUE(ParseEncodingName("utf8", e));
  EXPECT_FALSE(ParseEncodingName("latin1", e));
  EXPECT_FALSE(ParseEncodingName("", e));
}

}  // namespace
