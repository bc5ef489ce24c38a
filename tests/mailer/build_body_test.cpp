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

// The builder's cases are the core's (tests/core/listing_body_test.cpp); here the mailer's
// BuildBody hands it the details, the options and HeaderLine.
TEST_F(BuildBodyTest, BuildBodyWritesTheExampleWithHeaderLine) {
  EXPECT_EQ(Build(ExampleBody, 40), ExampleMessage());
  HeaderLine = nullptr;
  EXPECT_EQ(Build(ExampleBody, 40), ExampleMessage().substr(std::strlen(UploadHeader)));
}

}  // namespace
