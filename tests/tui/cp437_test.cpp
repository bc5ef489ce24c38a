/*
 * Checks the code page conversions in both directions and the two fallbacks for terminals without
 * UTF-8. One test sends the byte range to Unicode and back, first byte by byte and then as one
 * string; the others pin single glyphs, lossy input and the substitute characters. The tests share
 * no state.
 */
#include "tui/driver/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it shows as a blank, and a blank converts back to 0x20.
  for (int b = 1; b < 256; ++b) {
    char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " shares its code point";
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(cp, back)) << "byte " << b;
    EXPECT_EQ(back, b);
  }
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

TEST(Cp437, KnownGlyphs) {
  struct { uint8_t Byte; const char* Utf8; } cases[] = {
    {0x01, "☺"}, {0x0D, "♪"}, {0x1F, "▼"}, {0x7F, "⌂"}, {0x82, "é"}, {0xB0, "░"},
    {0xB1, "▒"}, {0xB3, "│"}, {0xC4, "─"}, {0xC9, "╔"}, {0xCD, "═"}, {0xDB, "█"},
    {0xE1, "ß"}, {0xE6, "µ"}, {0xF9, "∙"}, {0xFA, "·"}, {0xFE, "■"}, {0x00, " "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.Byte))), c.Utf8) << int(c.Byte);
}

TEST(Cp437, TypedAliasesAndMissingCharacters) {
  EXPECT_EQ(Utf8ToCp437("β"), "\xE1");      // beta typed for the sharp s
  EXPECT_EQ(Utf8ToCp437("a€b"), "ab");      // euro sign not in the code page
  // One replacement per character, not per byte: the euro sign's three UTF-8 bytes give a single
  // '?'.
  EXPECT_EQ(Utf8ToCp437("a€b", '?'), "a?b");
  EXPECT_EQ(Utf8ToCp437("a\xC3"), "a");     // cut UTF-8
  EXPECT_EQ(Utf8ToCp437(" "), " ");         // blank stays 0x20, not 0x00
}

TEST(Cp437, FallbacksForNonUtf8Terminals) {
  EXPECT_EQ(Cp437ToAcs(0xC9), 'l');  // double corner drawn as single
  EXPECT_EQ(Cp437ToAcs(0xCD), 'q');
  EXPECT_EQ(Cp437ToAcs(0xBA), 'x');
  EXPECT_EQ(Cp437ToAcs(0xB1), 'a');
  EXPECT_EQ(Cp437ToAcs(0xB0), 'a');  // the desktop's pattern: the checkerboard, too
  EXPECT_EQ(Cp437ToAscii(0xB0), ':');
  EXPECT_EQ(Cp437ToAscii(0xB1), '#');
  // 0 means that the alternate character set has nothing for this byte.
  EXPECT_EQ(Cp437ToAcs('A'), 0);
  EXPECT_EQ(Cp437ToAscii(0xC9), '+');
  EXPECT_EQ(Cp437ToAscii(0xC4), '-');
  EXPECT_EQ(Cp437ToAscii(0xB3), '|');
  EXPECT_EQ(Cp437ToAscii(0x82), 'e');
  EXPECT_EQ(Cp437ToAscii('x'), 'x');
  EXPECT_EQ(Cp437ToAscii(0x12), '|');  // the zoom icon's arrow, not a '?'
  EXPECT_EQ(Cp437ToAscii(0x1D), '-');
  // Includes 0x00 and 0x7F: a control character sent to a terminal would act instead of being
  // drawn.
  for (int b = 0; b < 256; ++b) {
    char c = Cp437ToAscii(static_cast<uint8_t>(b));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << b;
  }
}

}  // namespace
