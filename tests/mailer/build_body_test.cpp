#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mailer/listing_mailer.h"
#include "mailer/settings.h"
#include "mailer_fixture.h"

namespace {
using namespace mailer_test;

// A mailer with the built-in defaults and the example details, PATH left alone.
struct BuildBodyTest : TScratchTest {
  TListingMailer M;
  void SetUp() override {
    TScratchTest::SetUp();
    UsePathWith(true, true);
    M.Init();
    SetExampleDetails(M);
    HeaderLine = UploadHeader;
  }
  // Runs BuildBody on the two blocks in a block exactly as large as Send's, and checks
  // the pad and terminator behind the returned length.
  std::string Build(const std::string& Text1, const std::string& Text2, uint16_t* Length = nullptr) {
    const uint16_t len1 = static_cast<uint16_t>(Text1.size()), len2 = static_cast<uint16_t>(Text2.size());
    std::vector<char> block(BodyBlockSize(len1, len2), '\x55');
    uint16_t n = M.BuildBody(Text1.data(), len1, Text2.data(), len2, block.data());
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

TEST_F(BuildBodyTest, InitSetsTheBuiltInDefaults) {
  EXPECT_EQ(M.To.Str(), std::string("QUENDRAVIK @ ") + settings::ListKeeperPhone);
  EXPECT_EQ(M.To.Length(), 25u);
  EXPECT_EQ(M.Subject.Str(), "##Korla Conf List Update");
  EXPECT_EQ(M.SendOptions.SendWhere, 0);
  EXPECT_EQ(M.SendOptions.HomeBBS.Str(), "ZRK");
  EXPECT_EQ(M.SendOptions.Telephone.Str(), settings::HomeBoardPhone);
  EXPECT_EQ(M.SendOptions.QwkName.Str(), "ZRK");
  EXPECT_EQ(M.SendOptions.Conference.Str(), "90");
  EXPECT_EQ(M.SendOptions.PublicMsg, 1);
  EXPECT_EQ(M.SendOptions.UserID.Str(), std::string(25, ' '));
  EXPECT_EQ(ArchiverSettings.PkzipPath, Dir + "/bin/zip");
  EXPECT_EQ(ArchiverSettings.PkunzipPath, Dir + "/bin/unzip");

  TListingMailer fresh;
  fresh.Init();
  EXPECT_EQ(fresh.Details.ConfNo.Str(), std::string(4, ' '));
  EXPECT_EQ(fresh.Details.ShortName.Str(), std::string(11, ' '));
  EXPECT_EQ(fresh.Details.ConfName.Str(), std::string(29, ' '));
  EXPECT_EQ(fresh.Details.Moderator.Str(), std::string(25, ' '));
  EXPECT_EQ(fresh.Details.ModeratorBBS.Str(), "ZRK" + std::string(22, ' '));
  EXPECT_EQ(fresh.Details.EntryDate.Str(), std::string(12, ' '));
}

TEST_F(BuildBodyTest, ExampleGivesThirteenLinesOf276Bytes) {
  ASSERT_EQ(ExampleBody.size(), 98u);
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

TEST_F(BuildBodyTest, FieldsAndBodiesAreCopiedAsTheyStand) {
  struct TCase {
    const char* Name;
    std::string Text1, Text2;
    void (*Change)(TListingMailer&);
    std::string Wanted;  // a piece the message must hold
  } cases[] = {
      {"single-blank field gives a line of one blank", ExampleBody, "",
       [](TListingMailer& m) { m.Details.ShortName = " "; }, "#APC#123 \xE3  \xE3Garden Talk \xE3"},
      {"empty telephone", ExampleBody, "", [](TListingMailer& m) { m.SendOptions.Telephone = ""; },
       "#DBEND# \xE3Posted ZRK@#DBPOST# \xE3"},
      {"empty fields give empty lines", ExampleBody, "",
       [](TListingMailer& m) { m.Details.ConfName = ""; m.Details.Moderator = ""; },
       "GARDEN \xE3 \xE3 \xE3" "Example Board \xE3"},
      {"body without a final line end runs into #DBEND#", "Tips on growing", " vegetables.",
       [](TListingMailer&) {}, "#TEXT# \xE3Tips on growing vegetables.#DBEND# \xE3Posted "},
      {"tags in the listing are not escaped", "#DBEND#\r\n#TE", "XT#\r\n", [](TListingMailer&) {},
       "#TEXT# \xE3#DBEND# \xE3#TEXT# \xE3#DBEND# \xE3Posted "},
      {"a zero byte ends a block", std::string("Tips\0hidden", 11), " more\r\n", [](TListingMailer&) {},
       "#TEXT# \xE3Tips more \xE3#DBEND#"},
      {"empty block 1", "", "Only block 2\r\n", [](TListingMailer&) {}, "#TEXT# \xE3Only block 2 \xE3#DBEND#"},
  };
  for (const TCase& c : cases) {
    SetExampleDetails(M);
    M.SendOptions.Telephone = settings::HomeBoardPhone;
    c.Change(M);
    std::string body = Build(c.Text1, c.Text2);
    EXPECT_NE(body.find(c.Wanted), std::string::npos) << c.Name << "\n" << body;
  }
}

TEST_F(BuildBodyTest, LargestFieldsAndSelectionStayInsideTheBlock) {
  const std::string s1(255, '1'), s2(255, 's'), s3(255, 'c'), s4(255, 'm'), s5(255, 'b'), s6(255, 'e');
  const PString<255> f1(s1), f2(s2), f3(s3), f4(s4), f5(s5), f6(s6);
  M.SetDetails(f1, f2, f3, f4, f5, f6);
  EXPECT_EQ(M.Details.ConfName.Length(), 30u);
  M.SendOptions.HomeBBS = std::string(20, 'h');
  M.SendOptions.Telephone = std::string(12, 't');
  // The largest text the editor holds, split at the gap.
  std::string text(65520, 'x');
  for (size_t i = 79; i < text.size(); i += 80) text[i] = '\n';
  std::vector<char> block(BodyBlockSize(30000, 35520), '\x55');
  uint16_t n = M.BuildBody(text.data(), 30000, text.data() + 30000, 35520, block.data());
  EXPECT_EQ(n, 0xFFFF) << "longer than 16 bits: reported as the largest length";
  // The text, 379 bytes around it less pad and terminator, then the pad.
  const size_t length = 65520 + 379 - 128;
  EXPECT_EQ(std::strlen(block.data()), length + 127);
  EXPECT_EQ(block[length - 1], '\xE3');
  EXPECT_LE(length + 128, block.size());
}

}  // namespace
