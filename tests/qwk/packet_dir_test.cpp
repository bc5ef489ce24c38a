// The packet folder: entered for the work on the packet and left again.
#include "qwk/files/packet_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "qwk_fixture.h"

namespace {
using qwk_test::TQwkDirTest;

// Checks that the process is in the set packet folder while a TInPacketDir lives and back at its
// start afterwards. SetPacketDir outlasts a test, so TearDown clears it before the base class
// cleans up.
class PacketDirTest : public TQwkDirTest {
 protected:
  void TearDown() override {
    SetPacketDir("");
    TQwkDirTest::TearDown();
  }
};

TEST_F(PacketDirTest, EnteredWhileTheScopeLivesAndANewPacketIsNamedInLowerCase) {
  const std::filesystem::path start = std::filesystem::current_path();
  // With no folder set a new packet gets an upper-case name; with one set, below, a lower-case
  // name.
  EXPECT_EQ(NewPacketName("zrk"), "ZRK.REP");
  {
    TInPacketDir none;  // no folder: the current directory stays
    EXPECT_TRUE(none);
    EXPECT_EQ(std::filesystem::current_path(), start);
  }
  mkdir("up", 0700);
  // Made absolute, so the setting still holds after the directory has changed.
  SetPacketDir(AbsoluteDir("up/"));
  EXPECT_EQ(PacketDir(), (start / "up").string());
  EXPECT_EQ(NewPacketName("ZRK"), "zrk.rep");
  {
    TInPacketDir in;
    ASSERT_TRUE(in) << in.Reason();
    EXPECT_EQ(std::filesystem::current_path(), start / "up");
  }
  EXPECT_EQ(std::filesystem::current_path(), start);

  SetPacketDir((start / "gone").string());
  EXPECT_EQ(CheckPacketDir(PacketDir()).Reason(), "the packet folder " + (start / "gone").string() +
                                                     ": No such file or directory");
  // A scope that fails to enter converts to false, gives its reason and leaves the current
  // directory alone.
  TInPacketDir missing;
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.Reason(), "cannot enter the packet folder " + (start / "gone").string() +
                                  ": No such file or directory");
  EXPECT_EQ(std::filesystem::current_path(), start);
  EXPECT_EQ(AbsoluteDir(""), "");
  EXPECT_EQ(AbsoluteDir("/a/b//"), "/a/b");
}
}  // namespace
