// A packet whose reply file member is a symbolic link (zip -y): refused by the send and by
// --list with the same text, before anything is unpacked, and nothing is left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "qwk/queue/queue_list.h"
#include "qwk/record/reply_file.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/tools/run_tool.h"
#include "qwk_fixture.h"

namespace {
using namespace qwk_test;

class LinkMemberTest : public TQwkDirTest {};

TEST_F(LinkMemberTest, ALinkMemberIsRefusedByTheSendAndTheListAlike) {
  ASSERT_FALSE(ArchiverSettings.PkzipPath.empty()) << "zip is needed for this test";
  // A secret outside the packet, and a sound reply file elsewhere that a followed link
  // would show as the packet's messages.
  WriteFile("secret", "root:x:0:0:SECRET-LINE\n");
  WriteFile("elsewhere.msg", Block("ZRK") + Message(2));
  struct TCase { const char* Name; const char* Target; const char* Member; } cases[] = {
      {"link to a secret", "secret", "ZRK.MSG"},
      {"link to a reply file", "elsewhere.msg", "ZRK.MSG"},
      {"lower-case link", "secret", "zrk.msg"},
  };
  for (const TCase& c : cases) {
    std::filesystem::remove("ZRK.REP");
    ASSERT_EQ(symlink((Dir + "/" + c.Target).c_str(), c.Member), 0) << c.Name;
    TToolOutput out;
    ASSERT_EQ(RunToolArgs(ArchiverSettings.PkzipPath, {"-qy", "ZRK.REP", c.Member}, &out), 0) << out.Stderr;
    std::filesystem::remove(c.Member);
    const std::string packet = ReadFile("ZRK.REP");
    const std::string refused =
        std::string(c.Member) + " in ZRK.REP is a symbolic link; ZRK.REP is refused and left as it is";

    const TResult opened = OpenReplyPacket("ZRK");
    EXPECT_FALSE(opened) << c.Name;
    EXPECT_EQ(opened.Reason(), refused) << c.Name;
    EXPECT_FALSE(ReplyFile.IsOpen()) << c.Name;

    std::string listed, errors;
    EXPECT_EQ(ListQueue("ZRK.REP", listed, errors), 1) << c.Name;
    EXPECT_EQ(errors, "kormail: " + refused + "\n") << c.Name;
    EXPECT_EQ(listed, "") << c.Name;

    EXPECT_EQ(ReadFile("ZRK.REP"), packet) << c.Name;
    for (const auto& e : std::filesystem::directory_iterator("."))
      EXPECT_TRUE(e.path().filename() == "ZRK.REP" || e.path().filename() == "secret" ||
                  e.path().filename() == "elsewhere.msg")
          << c.Name << ": left behind " << e.path();
  }
}

}  // namespace
