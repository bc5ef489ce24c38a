// The upload message body, built from plain records.
#include "core/listing_body.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/message_body.h"
#include "core_fixture.h"

namespace {
using namespace core_test;

struct ListingBodyTest : ::testing::Test {
  TConferenceDetails Details = ExampleDetails();
  TSendOptions Options = ExampleOptions();
  // Builds the body of the two blocks in a block exactly as large as a send's, and checks
  // the pad and terminator behind the returned length.
  std::string Build(const std::string& Text1, const std::string& Text2, uint16_t* Length = nullptr) {
    const uint16_t len1 = static_cast<uint16_t>(Text1.size()), len2 = static_cast<uint16_t>(Text2.size());
    const TTextSpans spans = SpansOf(Text1.data(), len1, Text2.data(), len2);
    std::vector<char> block(BodyBlockSize(spans), '\x55');
    uint16_t n = BuildListingBody(Details, Options, UploadHeader, spans, block.data());
    if (Length) *Length = n;
    EXPECT_LE(n + 128u, block.size());
    EXPECT_EQ(std::string(block.data() + n, 127), std::string(127, ' ')) << "pad behind the body";
    EXPECT_EQ(block[n + 127], '\0');
    return std::string(block.data(), n);
  }
  std::string Build(const std::string& Text, size_t Split, uint16_t* Length = nullptr) {
    return Build(Text.substr(0, Split), Text.substr(std::min(Split, Text.size())), Length);
  }
};

TEST_F(ListingBodyTest, ExampleGivesThirteenLinesOf276Bytes) {
  ASSERT_EQ(ExampleBody.size(), 98u);
  // The splits leave the first block empty, cut inside the text and leave the second block empty;
  // the message must not depend on where the cut is.
  for (size_t split : {size_t{0}, size_t{40}, ExampleBody.size()}) {
    uint16_t n = 0;
    std::string body = Build(ExampleBody, split, &n);
    EXPECT_EQ(n, 276) << "split " << split;
    EXPECT_EQ(body, ExampleMessage()) << "split " << split;
  }
  // 13 lines, each ending in a blank and 0xE3; no CR or LF is left.
  std::string body = Build(ExampleBody, 98);
  size_t ends = 0;
  for (size_t i = 0; i + 1 < body.size(); ++i) ends += body.compare(i, 2, " \xE3") == 0;
  EXPECT_EQ(ends, 13u);
  EXPECT_EQ(body.find_first_of("\r\n"), std::string::npos);
}

TEST_F(ListingBodyTest, TheTextsLineEndsDoNotChangeTheBody) {
  // Every line of the message ends in a blank and 0xE3 whatever the editor's line ends:
  // a lone LF counts as CR LF, a CR LF stays one line end, also split between the blocks.
  std::string mixed = example::Body;  // LF alone
  mixed.replace(mixed.find('\n'), 1, "\r\n");
  mixed.replace(mixed.rfind('\n'), 1, "\r\n");
  const struct {
    const char* Name;
    std::string Text;
  } cases[] = {{"CR LF", ExampleBody}, {"LF", example::Body}, {"mixed", mixed}};
  for (const auto& c : cases) {
    for (size_t split = 0; split <= c.Text.size(); ++split) {
      uint16_t n = 0;
      const std::string body = Build(c.Text, split, &n);
      ASSERT_EQ(n, 276) << c.Name << ", split " << split;
      ASSERT_EQ(body, ExampleMessage()) << c.Name << ", split " << split;
    }
    const TTextSpans spans{c.Text, {}};
    EXPECT_EQ(CrLfSize(spans), ExampleBody.size()) << c.Name;
  }
  // A leading LF is an empty line; a lone CR is no line end and becomes a blank.
  EXPECT_NE(Build("\nx\r\n", "").find("#TEXT# \xE3 \xE3x \xE3#DBEND#"), std::string::npos);
  EXPECT_NE(Build("a\rb\n", "").find("#TEXT# \xE3" "a b \xE3#DBEND#"), std::string::npos);
}

TEST_F(ListingBodyTest, WithoutAHeaderTheTagsOpenTheMessage) {
  std::vector<char> block(BodyBlockSize({std::string_view(ExampleBody).substr(0, 98), {}}));
  uint16_t n = BuildListingBody(Details, Options, nullptr, {std::string_view(ExampleBody).substr(0, 98), {}},
                                block.data());
  const std::string header = UploadHeader;
  EXPECT_EQ(std::string(block.data(), n), ExampleMessage().substr(header.size()));
}

TEST_F(ListingBodyTest, FieldsAndBodiesAreCopiedAsTheyStand) {
  struct TCase {
    const char* Name;
    std::string Text1, Text2;
    // Changes the records before the build; a plain function pointer is enough because the lambdas
    // capture nothing.
    void (*Change)(TConferenceDetails&, TSendOptions&);
    std::string Wanted;  // a piece the message must hold
  } cases[] = {
      {"single-blank field gives a line of one blank", ExampleBody, "",
       [](TConferenceDetails& d, TSendOptions&) { d.ShortName = " "; }, "#APC#123 \xE3  \xE3Garden Talk \xE3"},
      {"empty telephone", ExampleBody, "", [](TConferenceDetails&, TSendOptions& o) { o.Telephone = ""; },
       "#DBEND# \xE3Posted ZRK@#DBPOST# \xE3"},
      {"empty fields give empty lines", ExampleBody, "",
       [](TConferenceDetails& d, TSendOptions&) { d.ConfName = ""; d.Moderator = ""; },
       "GARDEN \xE3 \xE3 \xE3" "Example Board \xE3"},
      {"body without a final line end runs into #DBEND#", "Tips on growing", " vegetables.",
       [](TConferenceDetails&, TSendOptions&) {}, "#TEXT# \xE3Tips on growing vegetables.#DBEND# \xE3Posted "},
      {"tags in the listing are not escaped", "#DBEND#\r\n#TE", "XT#\r\n", [](TConferenceDetails&, TSendOptions&) {},
       "#TEXT# \xE3#DBEND# \xE3#TEXT# \xE3#DBEND# \xE3Posted "},
      {"a zero byte ends a block", std::string("Tips\0hidden", 11), " more\r\n",
       [](TConferenceDetails&, TSendOptions&) {}, "#TEXT# \xE3Tips more \xE3#DBEND#"},
      {"empty block 1", "", "Only block 2\r\n", [](TConferenceDetails&, TSendOptions&) {},
       "#TEXT# \xE3Only block 2 \xE3#DBEND#"},
  };
  for (const TCase& c : cases) {
    // Both records start afresh, or the change of one case would carry over into the next.
    Details = ExampleDetails();
    Options = ExampleOptions();
    c.Change(Details, Options);
    std::string body = Build(c.Text1, c.Text2);
    EXPECT_NE(body.find(c.Wanted), std::string::npos) << c.Name << "\n" << body;
  }
}

TEST_F(ListingBodyTest, LargestFieldsAndSelectionStayInsideTheBlock) {
  Details.ConfNo = std::string(255, '1');
  Details.ShortName = std::string(255, 's');
  Details.ConfName = std::string(255, 'c');
  Details.Moderator = std::string(255, 'm');
  Details.ModeratorBBS = std::string(255, 'b');
  Details.EntryDate = std::string(255, 'e');
  EXPECT_EQ(Details.ConfName.Length(), 30u);
  Options.HomeBBS = std::string(20, 'h');
  Options.Telephone = std::string(12, 't');
  // The largest text the editor holds, split at the gap.
  std::string text(65520, 'x');
  for (size_t i = 79; i < text.size(); i += 80) text[i] = '\n';
  const TTextSpans spans = SpansOf(text.data(), 30000, text.data() + 30000, 35520);
  std::vector<char> block(BodyBlockSize(spans), '\x55');
  uint16_t n = BuildListingBody(Details, Options, UploadHeader, spans, block.data());
  EXPECT_EQ(n, 0xFFFF) << "longer than 16 bits: reported as the largest length";
  // The text with a CR before each of its 819 LFs, 379 bytes around it less pad and
  // terminator, then the pad.
  const size_t length = 65520 + 819 + 379 - 128;
  EXPECT_EQ(std::strlen(block.data()), length + 127);
  EXPECT_EQ(block[length - 1], '\xE3');
  EXPECT_LE(length + 128, block.size());
}

TEST(ListingBodyCheck, ShortBodiesAndLineEndBytesAreRefused) {
  const std::string text = "head\r\n12345\r\nab\xE3z\r\n";
  // The cut falls inside the second line, behind "123", so the line number in the refusal must
  // also count the line end in the first span.
  const TTextSpans spans{std::string_view(text).substr(0, 9), std::string_view(text).substr(9)};
  EXPECT_EQ(CheckListingBody(spans, 6, 7).Reason(), "Not enough data in buffer/ marked.");
  EXPECT_TRUE(CheckListingBody(spans, 0, 11));
  const TResult refused = CheckListingBody(spans, 6, 14);
  EXPECT_EQ(refused.Reason().rfind("Line 3, column 3 of the listing holds the character", 0), 0u) << refused.Reason();
}

}  // namespace
