// The conversions between code page 437 text and the system's encodings.
#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"
#include "support/locale.h"

namespace {

// One string holds all 256 byte values, NUL included, so a single byte without a way back would
// change the text or raise the count.
TEST(TextEncoding, EveryByteComesBackThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  TLackingChars lacking;
  EXPECT_EQ(Utf8ToCp437Text(Cp437ToUtf8Text(all), '?', lacking), all);
  EXPECT_EQ(lacking.Count, 0u);
  // Controls are themselves, not the PC's symbols for them.
  EXPECT_EQ(Cp437ToUtf8Text("\x01\t\r\n\x0C\x7F"), "\x01\t\r\n\x0C\x7F");
}

TEST(TextEncoding, WholeTextsConvertAsTheCharacterRulesSay) {
  // Every byte between runs of ASCII of every length up to past a word, against the rule
  // for one character.
  std::string cp437, utf8;
  for (int b = 0; b < 256; ++b) {
    std::string run(static_cast<size_t>(b % 37), static_cast<char>('a' + b % 26));
    cp437 += run + static_cast<char>(b);
    char buf[4];
    utf8 += run + std::string(buf, EncodeUtf8(Cp437CharToUnicode(static_cast<uint8_t>(b)), buf));
  }
  EXPECT_EQ(Cp437ToUtf8Text(cp437), utf8);
  std::string inPlace = utf8;
  TLackingChars lacking;
  inPlace.resize(Utf8ToCp437Text(inPlace, inPlace.data(), '?', lacking));
  EXPECT_EQ(inPlace, cp437);
  EXPECT_EQ(lacking.Count, 0u);
  // Every code point of two and three bytes up to past the last one code page 437 has,
  // after a tab and a line: taken when the rule takes it, else the stand-in at its place.
  for (char32_t cp = 0x80; cp < 0x3000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string text = "line\n\tx";
    AppendUtf8(text, cp);
    text += "end";
    uint8_t want = 0;
    bool taken = UnicodeToCp437Char(cp, want);
    TLackingChars l;
    std::string got = Utf8ToCp437Text(text, '?', l);
    EXPECT_EQ(got, std::string("line\n\tx") + (taken ? static_cast<char>(want) : '?') + "end") << std::hex << static_cast<unsigned>(cp);
    EXPECT_EQ(l.Count, taken ? 0u : 1u) << std::hex << static_cast<unsigned>(cp);
    if (!taken) {
      EXPECT_EQ(l.Line, 2u);
      EXPECT_EQ(l.Column, 10u);
      EXPECT_EQ(static_cast<unsigned>(l.First), static_cast<unsigned>(cp));
    }
  }
}

TEST(TextEncoding, LongTextsConvertAsTheCharacterRulesSay) {
  // Long texts go by blocks, a character at a time where a block holds something other
  // than ASCII and two-byte characters code page 437 has: mixes of every kind at every
  // place, checked against the rules a character at a time.
  const std::vector<std::string> pieces = {
      "a", "word ", "\n", "\t", std::string(1, '\0'), "\xC3\xA9" /* e acute */, "\xC3\xA4",
      "\xC4\x80" /* A macron: lacking */, "\xE2\x94\x80" /* a line */, "\xE2\x82\xAC" /* euro: lacking */,
      "\xF0\x9F\x98\x80" /* lacking */, "\xCE\xB2" /* Greek beta: lacking */};
  const std::vector<std::string> broken = {"\xFF", "\x80", "\xC3", "\xE2\x94", "\xC0\xAF"};
  // Texts cut at a block's end (the first block may start anywhere: after the ASCII before
  // the first byte from 0x80): a character across it, and a lead byte without its
  // continuation there.
  std::vector<std::string> texts;
  for (size_t at = 60; at < 200; ++at)
    for (const char* tail : {"\xC3\xA9", "\xC3" "a", "\xC3\xC3\xA9", "\x80"})
      texts.push_back("\xC3\xA9" + std::string(at, 'x') + tail + std::string(150, 'y'));
  uint32_t seed = 99;
  auto next = [&seed](uint32_t n) { seed = seed * 1103515245u + 12345u; return (seed >> 16) % n; };
  for (int round = 0; round < 60; ++round) {
    const bool valid = round % 3 != 0;
    const int plain = round % 4;  // how often ASCII and accents come before anything else
    std::string text;
    while (text.size() < 3000) {
      uint32_t k = next(static_cast<uint32_t>(pieces.size() + 4 * plain));
      text += k < pieces.size() ? pieces[k] : pieces[k % 7];
      if (!valid && next(200) == 0) text += broken[next(static_cast<uint32_t>(broken.size()))];
    }
    texts.push_back(text);
  }
  for (size_t round = 0; round < texts.size(); ++round) {
    const std::string& text = texts[round];
    // The rules, a character at a time.
    std::string want;
    TLackingChars wantLacking;
    uint64_t line = 1, column = 1;
    bool wellFormed = true;
    for (size_t i = 0; i < text.size();) {
      char32_t cp = 0;
      size_t len = DecodeUtf8(text, i, cp);
      uint8_t ch = 0;
      bool taken = len != 0 && UnicodeToCp437Char(cp, ch);
      if (len == 0) wellFormed = false;
      if (!taken && wantLacking.Count++ == 0) {
        wantLacking.Line = line;
        wantLacking.Column = column;
        wantLacking.First = len ? cp : 0xFFFD;
      }
      char c = taken ? static_cast<char>(ch) : '?';
      want += c;
      if (c == '\n') { ++line; column = 1; }
      else if (c == '\t') column = (column - 1) / 8 * 8 + 9;
      else if (c != '\r') ++column;
      i += len ? len : 1;
    }
    EXPECT_EQ(IsValidUtf8(text), wellFormed) << round;
    TLackingChars lacking;
    std::string inPlace = text;
    inPlace.resize(Utf8ToCp437Text(inPlace, inPlace.data(), '?', lacking));
    ASSERT_EQ(inPlace, want) << round;
    EXPECT_EQ(lacking.Count, wantLacking.Count) << round;
    EXPECT_EQ(lacking.Line, wantLacking.Line) << round;
    EXPECT_EQ(lacking.Column, wantLacking.Column) << round;
    EXPECT_EQ(static_cast<unsigned>(lacking.First), static_cast<unsigned>(wantLacking.First)) << round;
    TLackingChars aside;
    EXPECT_EQ(Utf8ToCp437Text(text, '?', aside), want) << round;
    if (wellFormed && wantLacking.Count == 0) {
      EXPECT_EQ(Cp437ToUtf8Text(want), text) << round;
    }
  }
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
    EXPECT_EQ(ok, c.Byte >= 0) << std::hex << static_cast<unsigned>(cp);
    if (ok) {
      EXPECT_EQ(ch, c.Byte) << std::hex << static_cast<unsigned>(cp);
    }
  }
}

// Text reads as UTF-8 only when the whole of it is valid, so a sequence cut at the end or one
// stray byte makes it CP437. Pure ASCII is valid as both and settles nothing: it reads as CP437.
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
  // The second argument decides for text that is ASCII only.
  EXPECT_EQ(DetectEncoding("plain", TTextEncoding::Utf8), TTextEncoding::Utf8);
}

TEST(TextEncoding, LackingCharactersAreCountedWithThePlaceOfTheFirst) {
  TLackingChars lacking;
  // The euro sign, the four-byte emoji and the cut 0xC3 each give one '?', however many bytes they
  // had.
  std::string out = Utf8ToCp437Text("line\r\n\tab\xE2\x82\xAC x\xF0\x9F\x98\x80 \xC3", '?', lacking);
  EXPECT_EQ(out, "line\r\n\tab? x? ?");
  EXPECT_EQ(lacking.Count, 3u);
  EXPECT_EQ(lacking.Line, 2u);
  // Columns count from 1 and the tab runs to the next stop of eight: 'a' is in column 9, 'b' in
  // 10, the euro sign in 11.
  EXPECT_EQ(lacking.Column, 11u);
  EXPECT_EQ(lacking.First, 0x20ACu);
}

TEST(TextEncoding, DecomposedTextIsComposedBeforeTheMapping) {
  TLackingChars lacking;
  // e + U+0301, u + U+0308: code page 437 has their NFC forms.
  EXPECT_EQ(Utf8ToCp437Text("Cafe\xCC\x81 Mu\xCC\x88ller", '?', lacking), "Caf\x82 M\x81ller");
  EXPECT_EQ(lacking.Count, 0u);
  // A mark on a letter code page 437 has no composed form for is lacking, at its place, and
  // the letter stays (x with a dot above is a character, but not one of code page 437).
  EXPECT_EQ(Utf8ToCp437Text("ab\nx\xCC\x87", '?', lacking), "ab\nx?");
  EXPECT_EQ(lacking.Count, 1u);
  EXPECT_EQ(lacking.Line, 2u);
  EXPECT_EQ(lacking.Column, 2u);
  // Each stand-in is told at its place in the composed text, with the bytes it stands for.
  std::string in = "Cafe\xCC\x81 \xE2\x82\xAC x\xCC\x87", out(in.size(), '\0');
  std::vector<std::pair<uint64_t, std::string>> found;
  TLackingChars counted;
  out.resize(Utf8ToCp437Text(in, out.data(), '?', counted,
                             [&](uint64_t at, std::string_view b) { found.push_back({at, std::string(b)}); }));
  EXPECT_EQ(out, "Caf\x82 ? x?");
  const std::vector<std::pair<uint64_t, std::string>> want = {{5, "\xE2\x82\xAC"}, {8, "\xCC\x87"}};
  EXPECT_EQ(found, want);
}

TEST(TextEncoding, ADecomposedAccentIsFoundWhereverItStands) {
  // Accented letters before it (their lead bytes are below any mark's), the marks at every
  // place within a word of eight bytes.
  for (size_t pad = 0; pad < 20; ++pad) {
    std::string in, want;
    for (size_t k = 0; k < pad; ++k) {
      in += k % 3 ? "a" : "\xC3\xBC";
      want += k % 3 ? 'a' : '\x81';
    }
    TLackingChars lacking;
    EXPECT_EQ(Utf8ToCp437Text(in + "c\xCC\xA7" "e\xCC\x81!", '?', lacking), want + "\x87\x82!") << pad;
    EXPECT_EQ(lacking.Count, 0u) << pad;
  }
}

TEST(TextEncoding, NamesAndOutputFollowTheLocale) {
  {
    // The block ends this object's life before the C locale is set below.
    TLocale utf8("C.UTF-8");
    EXPECT_TRUE(LocaleIsUtf8());
    // The literals are split because a hex escape takes every hex digit that follows, and the "be"
    // of "bersicht" would be read as part of it.
    EXPECT_EQ(SystemNameToCp437("Caf\xC3\xA9-\xC3\x9C" "bersicht.Kor"), "Caf\x82-\x9A" "bersicht.Kor");
    EXPECT_EQ(SystemNameToCp437("\xE6\x97\xA5.Kor"), "?.Kor");
    EXPECT_EQ(SystemNameToCp437("Caf\xE9.Kor"), "Caf\xE9.Kor") << "not UTF-8: the bytes as they are";
    EXPECT_EQ(Cp437ToSystemName("R\x82sum\x82.Kor"), "R\xC3\xA9sum\xC3\xA9.Kor");
    EXPECT_EQ(Cp437ToLocale("From: Zo\x89 Bront\x89"), "From: Zo\xC3\xAB Bront\xC3\xAB");

    // A '?' cannot be converted back, so Set remembers the name's own bytes. FromTyped returns
    // them when the shown text comes back unchanged and converts anything else afresh: 0x82
    // becomes C3 A9.
    TShownName listed;
    EXPECT_EQ(listed.Set("\xE6\x97\xA5.Kor"), "?.Kor");
    EXPECT_EQ(listed.FromTyped("?.Kor"), "\xE6\x97\xA5.Kor") << "the listed name keeps its bytes";
    EXPECT_EQ(listed.FromTyped("\x82.Kor"), "\xC3\xA9.Kor");
  }
  TLocale c("C");
  EXPECT_FALSE(LocaleIsUtf8());
  // Outside UTF-8 names pass through byte for byte in both directions, so that they still match
  // the files. Only text for output gets a '?'.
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
  // The names written are the names read back.
  for (TTextEncoding written : {TTextEncoding::Utf8, TTextEncoding::Cp437}) {
    EXPECT_TRUE(ParseEncodingName(EncodingName(written), e));
    EXPECT_EQ(e, written);
  }
}

}  // namespace
