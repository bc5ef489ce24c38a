/*
 * Checks what Init puts into a fresh mailer and what bytes BuildBody makes from a body given in
 * two pieces. SetUp readies one mailer on a scratch PATH and loads the example details, so the
 * tests differ only in what they read or change afterwards. HeaderLine is a global that BuildBody
 * reads; the base fixture restores it after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mailer/listing_mailer.h"
#include "core/settings.h"
#include "mailer_fixture.h"

namespace {
using namespace mailer_test;

// A mailer with the built-in defaults and the example details, PATH left alone.
struct BuildBodyTest : TScratchTest {
  TListingMailer M;
  void SetUp() override {
    TScratchTest::SetUp();
    // Must come before Init, which takes the zip and unzip paths asserted below from PATH.
    UsePathWith(true, true);
    M.Init();
    SetExampleDetails(M);
    HeaderLine = UploadHeader;
  }
  // BuildBody on the example split after 40 bytes.
  std::string Build() {
    // The buffer is sized from the same two pieces, 40 and 58 bytes, that BuildBody then gets.
    std::vector<char> block(BodyBlockSize(SpansOf(ExampleBody.data(), 40, ExampleBody.data() + 40, 58)));
    uint16_t n = M.BuildBody(ExampleBody.data(), 40, ExampleBody.data() + 40, 58, block.data());
    return std::string(block.data(), n);
  }
};

TEST_F(BuildBodyTest, InitSetsTheBuiltInDefaults) {
  EXPECT_EQ(M.To.Str(), std::string("QUENDRAVIK @ ") + settings::ListKeeperPhone);
  // 13 characters up to and including "@ ", plus a 12-character phone number.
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

  // SetUp has already put the example details into M, so the blank defaults need a mailer that has
  // only seen Init.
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
  EXPECT_EQ(Build(), ExampleMessage());
  HeaderLine = nullptr;
  EXPECT_EQ(Build(), ExampleMessage().substr(std::strlen(UploadHeader)));
}

}  // namespace
