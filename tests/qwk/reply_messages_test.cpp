/*
 * Checks how reply messages are compared by content and how a reply file is cut into messages.
 * SplitReplyMessages gives views into the file's text, SameMessage compares two messages, and
 * MessagesArePrefix compares two lists in order. The messages come from the real header builder,
 * and single bytes are then replaced at fixed offsets to vary one field at a time. The tests work
 * in memory and need no scratch directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/results.h"
#include "qwk/record/reply_file.h"
#include "qwk/record/reply_messages.h"
#include "qwk_fixture.h"

namespace {
using namespace qwk_test;

// A message as the mailer writes it: header, lines that end in a blank and 0xE3, the body
// padded with blanks to whole blocks.
std::string Written(const std::string& body = "Line one \xE3Line two \xE3", uint16_t conf = 90, uint16_t ordinal = 1) {
  // The header gets the length without padding and works out the block count from it. The default
  // body has 20 bytes, so the message is one header and one text block, 256 bytes with a count of
  // 2.
  char header[QwkBlockSize];
  BuildMsgHeader(header, "QUENDRAVIK @ 555 014-7200", "Ann Example", "##Korla Conf List Update", " ",
                 static_cast<uint16_t>(body.size()), conf, "03-05-24", "09:07", std::string(12, ' '), 0, false,
                 false, ordinal);
  // The outer remainder keeps a body that already fills its blocks from gaining another: 20 bytes
  // get 108 blanks, 128 get none.
  std::string padded = body + std::string((QwkBlockSize - body.size() % QwkBlockSize) % QwkBlockSize, ' ');
  return std::string(header, QwkBlockSize) + padded;
}

// Overwrites bytes in a copy, so the length stays the same as long as they fit. Offsets from 128
// on are in the body.
std::string With(std::string message, size_t offset, const std::string& bytes) {
  message.replace(offset, bytes.size(), bytes);
  return message;
}

TEST(SameMessageTest, PaddingAndAlignmentDoNotCountEveryFieldDoes) {
  const std::string ours = Written();
  // Conference and reference are compared as numbers where they can be read, so 0000090 equals 90,
  // and a blank reference equals 0, but the letter O in place of a zero makes a difference. The
  // binary fields from 122 on, the ordinal, the date and the time are left out of the comparison.
  // In the body the line ends sit at 9 and 19, each after a blank. Blanks, zeros and a line end
  // after the last word are padding.
  struct TCase { const char* Name; std::string Other; bool Same; } cases[] = {
      {"itself", ours, true},
      {"conference right-aligned", With(ours, 1, "     90"), true},
      {"conference zero-filled", With(ours, 1, "0000090"), true},
      {"ordinal blanked", With(ours, 125, "  "), true},
      {"another ordinal", Written("Line one \xE3Line two \xE3", 90, 7), true},
      {"binary conference and flags", With(ours, 122, std::string("\xE2\x00\x00", 3)), true},
      {"date and time", With(ours, 8, "12-31-9923:59"), true},
      {"reference zero-filled", With(ours, 108, "00000000"), true},
      {"reference 0 as blanks", With(ours, 108, "        "), true},
      {"no blank before the last line end", With(ours, QwkBlockSize + 18, "\xE3 "), true},
      {"last line end dropped", With(ours, QwkBlockSize + 19, " "), true},
      {"body padded with zeros", ours.substr(0, QwkBlockSize) + With(ours.substr(QwkBlockSize), 20, std::string(108, '\0')), true},
      {"body one block longer", With(ours + std::string(QwkBlockSize, ' '), 116, "3     "), true},
      {"status", With(ours, 0, "*"), false},
      {"conference", With(ours, 1, "91     "), false},
      {"conference text", With(ours, 1, "9O     "), false},
      {"To", With(ours, 21, "QUENDRAVIX"), false},
      {"From", With(ours, 46, "Bob"), false},
      {"Subject", With(ours, 71, "##Other"), false},
      {"reference", With(ours, 108, "5       "), false},
      {"body byte", With(ours, QwkBlockSize + 3, "X"), false},
      {"line end inside the text", With(ours, QwkBlockSize + 9, " "), false},
      {"reference 0 as text", With(ours, 108, "O       "), false},
      {"body longer", With(ours, QwkBlockSize + 20, "more"), false},
      {"body shorter", Written("Line one \xE3"), false},
      {"leading blank in To", With(ours, 21, " QUENDRAVIK"), false},
  };
  for (const auto& c : cases) {
    // Compared both ways round, because either message may be the one that was rewritten.
    EXPECT_EQ(SameMessage(ours, c.Other), c.Same) << c.Name;
    EXPECT_EQ(SameMessage(c.Other, ours), c.Same) << c.Name;
  }
}

TEST(SameMessageTest, WhereLinesBreakDoesNotCountButWordsDo) {
  // Our lines end in a blank and 0xE3; MultiMail writes them back without the blank, and
  // wraps a line over 80 characters at a blank of its own choosing.
  const std::string ours = Written("#TEXT# \xE3one two three four \xE3#DBPOST# \xE3");
  // A line end, with or without one blank beside it, separates words just as a single blank does.
  // Two blanks in a row inside a line are text and count. The literal with the line end inside a
  // word is written in two pieces, since the letters after the escape would be read as more hex
  // digits.
  struct TCase {
    const char* Name;
    std::string Text;
    bool Same;
  } cases[] = {
      {"blank before the last line end dropped", "#TEXT# \xE3one two three four \xE3#DBPOST#\xE3", true},
      {"blank before every line end dropped", "#TEXT#\xE3one two three four\xE3#DBPOST#\xE3", true},
      {"re-wrapped at another blank", "#TEXT# one \xE3two three\xE3 four #DBPOST# \xE3", true},
      {"two lines joined", "#TEXT# one two three four #DBPOST#", true},
      {"a word changed", "#TEXT# \xE3one two tree four \xE3#DBPOST# \xE3", false},
      {"a line end inside a word", "#TEXT# \xE3one two thr\xE3""ee four \xE3#DBPOST# \xE3", false},
      {"two words joined", "#TEXT# \xE3one twothree four \xE3#DBPOST# \xE3", false},
      {"a blank doubled inside a line", "#TEXT# \xE3one two  three four \xE3#DBPOST# \xE3", false},
      {"a word dropped", "#TEXT# \xE3one two four \xE3#DBPOST# \xE3", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameMessage(ours, Written(c.Text)), c.Same) << c.Name;
    EXPECT_EQ(SameMessage(Written(c.Text), ours), c.Same) << c.Name;
  }
}

TEST(SplitReplyMessagesTest, WalksWholeBlocksAndRefusesDamage) {
  const std::string one = Written(), two = Written(std::string(200, 'x'));
  std::vector<std::string_view> messages;  // views into the file's text: keep it alive
  // Message one takes blocks 1 and 2, and message two, with 200 bytes of text, blocks 3 to 5. The
  // four bytes after them are less than a block and are passed over.
  const std::string file = Block("ZRK") + one + two + "part";
  ASSERT_TRUE(Ok(SplitReplyMessages(file, "ZRK.MSG", &messages)));
  ASSERT_EQ(messages.size(), 2u);
  // A view covers the whole message, with its header and the padding of its last block.
  EXPECT_EQ(messages[1], two);
  // A text shorter than one block is no damage but a file without messages, and the list left from
  // the call before is emptied.
  EXPECT_TRUE(SplitReplyMessages("junk", "ZRK.MSG", &messages));
  EXPECT_TRUE(messages.empty());

  // In the last case a count of 3 from block 1 would need blocks 1 to 3, and the file ends with
  // block 2.
  struct TCase { std::string File; const char* Error; } bad[] = {
      {Block("ZRK") + HeaderWithCount("0"), "ZRK.MSG is damaged: message 1 at block 1 has block count 0"},
      {Block("ZRK") + one + HeaderWithCount("x"), "ZRK.MSG is damaged: message 2 at block 3 has no readable block count (\"x\")"},
      {Block("ZRK") + HeaderWithCount("3") + Block(""),
       "ZRK.MSG is damaged: message 1 at block 1 has block count 3, reaching past the end of the file (3 whole blocks)"},
  };
  for (const auto& c : bad) {
    const TResult failed = SplitReplyMessages(c.File, "ZRK.MSG", &messages);
    EXPECT_FALSE(failed) << c.Error;
    EXPECT_EQ(failed.Reason(), c.Error);
  }
}

TEST(MessagesArePrefixTest, InOrderAndByContent) {
  // The lists hold views, so the strings are named here to outlive them.
  const std::string a = Written("a"), b = Written("b"), bMoved = With(Written("b"), 1, "     90");
  using TList = std::vector<std::string_view>;
  EXPECT_TRUE(MessagesArePrefix(TList{}, TList{a}));
  // The second message matches although its conference is aligned differently, and what follows in
  // the longer list does not matter.
  EXPECT_TRUE(MessagesArePrefix(TList{a, b}, TList{a, bMoved, b}));
  EXPECT_FALSE(MessagesArePrefix(TList{b, a}, TList{a, b}));
  EXPECT_FALSE(MessagesArePrefix(TList{a, b}, TList{a}));
}
}  // namespace
