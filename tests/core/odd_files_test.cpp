// What a send finds under the names it uses and cannot use as they are: a FIFO or a device
// (never waited on), a short file that is no reply file or a link to one of the user's own
// files (kept aside, never written), a packet with two reply files or with a member larger
// than a reply file can be (refused from its directory before anything is unpacked).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/send_writer.h"
#include "core_fixture.h"
#include "qwk/record/queue.h"
#include "qwk/tools/run_tool.h"
#include "support/files.h"

namespace {
using namespace core_test;
namespace fs = std::filesystem;

struct TNoQuestion : TLeftReplyQuestion {
  TLeftReplyAnswer Ask(const TLeftReply&) override { return TLeftReplyAnswer::AddToThem; }
};

struct OddFilesTest : TCoreSendTest {
  TSendReport Send() {
    TNoQuestion question;
    const std::string_view t(ExampleBody);
    return SendBody({t, {}}, ExampleDetails(), ExampleOptions(), {"QUENDRAVIK", "##Korla Conf List Update"},
                    question);
  }
  static size_t MessagesIn(const std::string& Bytes) {
    uint32_t n = 0;
    return ReadReplyMessages(Bytes, "reply", nullptr, &n) ? n : 999;
  }
  std::string Packed() {
    TToolOutput out;
    EXPECT_EQ(RunToolArgs(ArchiverSettings.PkunzipPath, {"-p", "ZRK.REP", "ZRK.MSG"}, &out), 0) << out.Stderr;
    return out.Stdout;
  }
};

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// Each name as a FIFO: the send is refused at once, saying so, and the FIFO stays.
TEST_F(OddFilesTest, AFifoUnderAnyNameIsRefusedWithoutWaiting) {
  struct {
    const char* Name;
    bool Packet;  // a packet is there first
    const char* Says;
  } cases[] = {
      {".kormail.lock", false, "the lock file .kormail.lock is not a regular file"},
      {"ZRK.MSG", false, "ZRK.MSG is not a regular file"},
      {"ZRK.MSG", true, "ZRK.MSG is not a regular file"},
      {"ZRK.REP", false, "ZRK.REP is not a regular file"},
  };
  for (const auto& c : cases) {
    for (const char* f : {"ZRK.MSG", "ZRK.REP", "ZRK.PKD", ".kormail.lock"}) fs::remove(f);
    if (c.Packet) {
      ASSERT_EQ(Send().Result, TSendResult::Sent) << c.Name;
      fs::remove(c.Name);
    }
    ASSERT_EQ(mkfifo(c.Name, 0644), 0) << c.Name;
    const TSendReport report = Send();  // a wait in open() would hang the test here
    EXPECT_EQ(report.Result, TSendResult::NotWritten) << c.Name;
    EXPECT_TRUE(Contains(report.Reason, c.Says)) << c.Name << ": " << report.Reason;
    EXPECT_TRUE(fs::is_fifo(c.Name)) << c.Name;
  }
  // The pack record as a FIFO is no record: the send goes on.
  for (const char* f : {"ZRK.MSG", "ZRK.REP", "ZRK.PKD", ".kormail.lock"}) fs::remove(f);
  ASSERT_EQ(Send().Result, TSendResult::Sent);
  fs::remove("ZRK.PKD");
  ASSERT_EQ(mkfifo("ZRK.PKD", 0644), 0);
  const TSendReport report = Send();
  EXPECT_EQ(report.Result, TSendResult::Sent) << report.Reason;
  EXPECT_EQ(MessagesIn(Packed()), 2u);
}

// A short file that is no reply file, or a link to a note of the user's, is kept aside (a
// link as a link) and the send goes on in a new reply file; what the link names is
// untouched. A long note behind the link, beside a packet, is kept aside the same way.
TEST_F(OddFilesTest, AShortFileOrALinkToANoteIsKeptAsideNeverWritten) {
  const std::string shortNote = "buy milk\n", longNote = std::string(300, 'n') + "\n";
  struct {
    const char* Name;
    bool Packet, Link;
    std::string Note;
  } cases[] = {
      {"a short file alone", false, false, shortNote},
      {"a short file beside the packet", true, false, shortNote},
      {"a link to a short note, alone", false, true, shortNote},
      {"a link to a short note, beside the packet", true, true, shortNote},
      {"a link to a long note, beside the packet", true, true, longNote},
  };
  for (const auto& c : cases) {
    for (const char* f : {"ZRK.MSG", "ZRK.REP", "ZRK.PKD", "ZRK.MSG.1", "notes"}) fs::remove(f);
    if (c.Packet) {
      ASSERT_EQ(Send().Result, TSendResult::Sent) << c.Name;
      fs::remove("ZRK.MSG");
    }
    if (c.Link) {
      WriteFile("notes", c.Note);
      fs::create_symlink("notes", "ZRK.MSG");
    } else {
      WriteFile("ZRK.MSG", c.Note);
    }
    const TSendReport report = Send();
    EXPECT_EQ(report.Result, TSendResult::Sent) << c.Name << ": " << report.Reason;
    EXPECT_TRUE(Contains(report.Note, "kept as ZRK.MSG.1")) << c.Name << ": " << report.Note;
    EXPECT_EQ(fs::is_symlink("ZRK.MSG.1"), c.Link) << c.Name;
    EXPECT_EQ(ReadFile("ZRK.MSG.1"), c.Note) << c.Name;
    if (c.Link) {
      EXPECT_EQ(ReadFile("notes"), c.Note) << c.Name;
    }
    EXPECT_FALSE(fs::is_symlink("ZRK.MSG")) << c.Name;
    EXPECT_EQ(MessagesIn(Packed()), c.Packet ? 2u : 1u) << c.Name;
  }
}

// A packet's directory is read before anything is taken out of it: two reply files (the
// rule of the listing too) or a member larger than the largest reply file is refused, and
// nothing is unpacked or written.
TEST_F(OddFilesTest, APacketThatCannotHoldOneReplyFileIsRefusedBeforeUnpacking) {
  ASSERT_EQ(Send().Result, TSendResult::Sent);
  const std::string reply = ReadFile("ZRK.MSG");
  fs::remove("ZRK.MSG");
  WriteFile("OTHER.MSG", reply);
  ASSERT_EQ(RunTool(ArchiverSettings.PkzipPath, " -q ZRK.REP OTHER.MSG"), 0);
  const std::string two = ReadFile("ZRK.REP");
  TSendReport report = Send();
  EXPECT_EQ(report.Result, TSendResult::NotWritten);
  EXPECT_TRUE(Contains(report.Reason, "ZRK.REP holds more than one reply file (ZRK.MSG, OTHER.MSG)")) << report.Reason;
  EXPECT_EQ(ReadFile("ZRK.REP"), two);
  EXPECT_FALSE(fs::exists("ZRK.MSG"));

  // A member whose directory entry records 4 GB: the central directory's size field says so.
  fs::remove("ZRK.REP");
  fs::remove("OTHER.MSG");
  WriteFile("ZRK.MSG", reply);
  ASSERT_EQ(RunTool(ArchiverSettings.PkzipPath, " -q ZRK.REP ZRK.MSG"), 0);
  fs::remove("ZRK.MSG");
  std::string zip = ReadFile("ZRK.REP");
  const size_t central = zip.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  zip.replace(central + 24, 4, "\x00\x00\x00\xF0", 4);
  WriteFile("ZRK.REP", zip);
  report = Send();
  EXPECT_EQ(report.Result, TSendResult::NotWritten);
  EXPECT_TRUE(Contains(report.Reason, "more than a reply file can be (1073741824 bytes)")) << report.Reason;
  EXPECT_EQ(ReadFile("ZRK.REP"), zip);
  EXPECT_FALSE(fs::exists("ZRK.MSG"));
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_NE(e.path().filename().string().rfind(".kormail-unpack", 0), 0u) << e.path();
}

}  // namespace
