// The upload state over cycles of sends and uploads, with the real zip and unzip: what the
// pack record lets the send know, one send at a time per directory, linked packets and
// reply files, names that differ only in case, and the board's id.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/send_writer.h"
#include "core_fixture.h"
#include "qwk/archive/member_record.h"
#include "qwk/archive/pack_record.h"
#include "qwk/record/queue.h"
#include "qwk/record/reply_board.h"
#include "qwk/queue/reply_rewrite.h"
#include "qwk/tools/run_tool.h"
#include "qwk/archive/scratch_dir.h"
#include "qwk/files/send_lock.h"
#include "support/files.h"

namespace {
using namespace core_test;
namespace fs = std::filesystem;

class TScriptedAnswer : public TLeftReplyQuestion {
 public:
  TLeftReplyAnswer Ask(const TLeftReply& Left) override {
    Asked.push_back(Left);
    return Answer;
  }
  // Cancel is the default, so a question that a test does not expect ends its send as NotWritten
  // instead of letting it pass unnoticed.
  TLeftReplyAnswer Answer = TLeftReplyAnswer::Cancel;
  std::vector<TLeftReply> Asked;
};

// The messages of a test share details, options and body and differ in their To field, which
// Recipients reads back to show which messages a file holds and in what order.
struct UploadStateTest : TCoreSendTest {
  TConferenceDetails Details = ExampleDetails();
  TSendOptions Options = ExampleOptions();
  TScriptedAnswer Question;

  // One send; To tells the messages apart.
  TSendReport Send(const std::string& To = "QUENDRAVIK", const TLockWait& Wait = {}) {
    // The whole body goes into the first span and the second stays empty.
    const std::string_view t(ExampleBody);
    return SendBody({t, {}}, Details, Options, {To, "##Korla Conf List Update"}, Question, Wait);
  }
  // Packet can name the real file when ZRK.REP is a link to it.
  std::string Packed(const std::string& Packet = "ZRK.REP") {
    TToolOutput out;
    EXPECT_EQ(RunToolArgs(ArchiverSettings.PkunzipPath, {"-p", Packet, "ZRK.MSG"}, &out), 0) << out.Stderr;
    return out.Stdout;
  }
  // The To fields of the messages of a reply file's bytes.
  static std::vector<std::string> Recipients(const std::string& Bytes) {
    std::vector<TQueuedMessage> messages;
    EXPECT_TRUE(ReadReplyMessages(Bytes, "reply", &messages));
    std::vector<std::string> to;
    for (const TQueuedMessage& m : messages) to.push_back(m.To());
    return to;
  }
  // Breaks zip alone: unzip keeps its path, so a packet already there can still be read. A send
  // then puts its message into the reply file and reports Kept.
  void FailZip() { ArchiverSettings.PkzipPath = "/nonexistent/zip"; }
  void ZipBack() { InitArchiverSettings(); }
};

using TNames = std::vector<std::string>;

TEST_F(UploadStateTest, AFailedFirstPackIsPackedNextTimeWithoutAQuestion) {
  FailZip();
  EXPECT_EQ(Send("one").Result, TSendResult::Kept);
  // A count of 0 is not the same as no count: it says that the reply file is known and none of its
  // messages went into a packet. That is what lets the next send go on without asking.
  EXPECT_EQ(PackedMessageCount("ZRK"), std::optional<uint32_t>(0)) << "made here, never packed";
  ZipBack();
  const TSendReport report = Send("two");
  EXPECT_EQ(report.Result, TSendResult::Sent);
  EXPECT_TRUE(Question.Asked.empty());
  EXPECT_EQ(report.Note, "");
  EXPECT_EQ(Recipients(Packed()), (TNames{"one", "two"}));
  EXPECT_EQ(PackedMessageCount("ZRK"), std::optional<uint32_t>(2));
  EXPECT_FALSE(fs::exists("ZRK.MSG.1"));
}

TEST_F(UploadStateTest, AfterAnUploadOnlyThePackedMessagesAreKeptAside) {
  ASSERT_EQ(Send("one").Result, TSendResult::Sent);
  FailZip();
  ASSERT_EQ(Send("kept").Result, TSendResult::Kept);  // beside the packet: the packet holds "one" only
  ZipBack();
  fs::remove("ZRK.REP");  // uploaded
  // The record says 1 packed while the reply file holds 2, so the file is split after the first
  // message: "one" goes to the backup, and "kept" goes into the new packet ahead of "three".
  const TSendReport report = Send("three");
  EXPECT_EQ(report.Result, TSendResult::Sent);
  EXPECT_TRUE(Question.Asked.empty());
  EXPECT_EQ(Recipients(ReadFile("ZRK.MSG.1")), (TNames{"one"}));
  EXPECT_EQ(Recipients(Packed()), (TNames{"kept", "three"}));
  // After a successful pack the reply file and the packet's copy of it are the same bytes.
  EXPECT_EQ(ReadFile("ZRK.MSG"), Packed());
  EXPECT_EQ(report.Note,
            "ZRK.MSG: 1 message that went into a packet (ZRK.REP is gone, most likely uploaded) is kept in "
            "ZRK.MSG.1; 1 message never packed goes into the new packet.");
}

TEST_F(UploadStateTest, AllPackedOrNothingKnownIsAskedAbout) {
  ASSERT_EQ(Send("one").Result, TSendResult::Sent);
  fs::remove("ZRK.REP");
  Question.Answer = TLeftReplyAnswer::Cancel;
  EXPECT_EQ(Send().Result, TSendResult::NotWritten);
  ASSERT_EQ(Question.Asked.size(), 1u);
  // Known, with 1 of 1 messages packed: no unpacked message is left to carry over, so the send
  // asks rather than decides.
  EXPECT_TRUE(Question.Asked[0].Known);
  EXPECT_EQ(Question.Asked[0].Packed, 1u);

  // A reply file from elsewhere, or one changed since the pack: nothing is known.
  for (const char* how : {"no record", "other bytes"}) {
    SCOPED_TRACE(how);
    // The first round deletes the record and the second writes one again, which shows that a
    // record being there is not enough. The cancelled sends leave ZRK.MSG alone, so both rounds
    // meet the same reply file.
    if (std::string(how) == "no record") fs::remove("ZRK.PKD");
    else ASSERT_TRUE(WritePackRecord("ZRK", RecordOf("ZRK")));
    Question.Asked.clear();
    EXPECT_EQ(Send().Result, TSendResult::NotWritten);
    ASSERT_EQ(Question.Asked.size(), 1u);
    EXPECT_FALSE(Question.Asked[0].Known);
  }
  // Starting a new packet keeps the whole file aside, whatever is known.
  const std::string left = ReadFile("ZRK.MSG");
  Question.Answer = TLeftReplyAnswer::StartNewPacket;
  ASSERT_EQ(Send("two").Result, TSendResult::Sent);
  EXPECT_EQ(ReadFile("ZRK.MSG.1"), left);
  EXPECT_EQ(Recipients(Packed()), (TNames{"two"}));
}

// Two real processes compete for the directory's lock, 20 sends each. The recipients A0 to A19 and
// B0 to B19 are all different, so a lost message shows in the count of 40 and a doubled one in the
// set.
TEST_F(UploadStateTest, TwoCopiesSendingAtOnceEachPackEveryMessageOnce) {
  constexpr int Rounds = 20;
  std::vector<pid_t> copies;
  for (const char* name : {"A", "B"}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int round = 0; round < Rounds; ++round) {
        // The wait always says to go on, so a copy that finds the lock taken keeps waiting instead
        // of being refused.
        const TSendReport r = Send(std::string(name) + std::to_string(round), [] { return true; });
        if (r.Result != TSendResult::Sent) ++failed;
      }
      // _exit ends the child without running the test's teardown or the exit handlers it shares
      // with the parent. The count of failures, at most 20, fits an exit status.
      _exit(failed);
    }
    copies.push_back(pid);
  }
  // Both children must have ended before the packet is read. A child killed by a signal counts as
  // failed too, as WIFEXITED is then false.
  for (pid_t pid : copies) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy's sends failed: " << status;
  }
  const TNames packed = Recipients(Packed());
  EXPECT_EQ(packed.size(), 2u * Rounds);
  const std::set<std::string> unique(packed.begin(), packed.end());
  EXPECT_EQ(unique.size(), 2u * Rounds) << "a message went in twice";
  EXPECT_EQ(ReadFile("ZRK.MSG"), Packed());
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_FALSE(IsScratchName(e.path().filename().string())) << e.path();
}

TEST_F(UploadStateTest, ASendWaitsForTheLockOrIsRefused) {
  auto held = TakeSendLock({});
  ASSERT_TRUE(held);
  // Without a wait function the send is refused at once.
  TSendReport refused = Send();
  EXPECT_EQ(refused.Step, TSendStep::Lock);
  EXPECT_EQ(refused.Reason, OtherCopySendingText);
  int polls = 0;
  // Polls 1 and 2 return true and poll 3 returns false, which gives up: the function is asked
  // three times and not again.
  refused = Send("x", [&] { return ++polls < 3; });
  EXPECT_EQ(refused.Reason, OtherCopySendingText);
  EXPECT_EQ(polls, 3);
  EXPECT_FALSE(fs::exists("ZRK.MSG"));
  // Let go while the second send waits: it goes on.
  polls = 0;
  const TSendReport sent = Send("x", [&] {
    // The lock is let go inside the second poll, so the next try gets it and no third poll
    // follows.
    if (++polls == 2) (*held).Release();
    return true;
  });
  EXPECT_EQ(sent.Result, TSendResult::Sent);
  EXPECT_EQ(polls, 2);
}

TEST_F(UploadStateTest, ARemovedMessageIsRecordedAsPackedAndWaitsForTheLock) {
  ASSERT_EQ(Send("one").Result, TSendResult::Sent);
  ASSERT_EQ(Send("two").Result, TSendResult::Sent);
  std::vector<TQueuedMessage> messages;
  ASSERT_TRUE(ReadReplyFile("ZRK.MSG", &messages));
  // The removal gets the message's bytes along with its number, which counts from 1, so number 1
  // goes with messages[0].
  const std::string first = messages[0].Header + messages[0].Text;
  {
    // The lock is held for this block only; it must be free again for the removal below to
    // succeed.
    auto held = TakeSendLock({});
    ASSERT_TRUE(held);
    const TResult refused = RemoveQueuedMessage("ZRK", 1, first);
    EXPECT_EQ(refused.Reason(), OtherCopySendingText);
  }
  ASSERT_TRUE(RemoveQueuedMessage("ZRK", 1, first));
  EXPECT_EQ(Recipients(Packed()), (TNames{"two"}));
  EXPECT_EQ(PackedMessageCount("ZRK"), std::optional<uint32_t>(1)) << "the repacked file is the one recorded";
}

TEST_F(UploadStateTest, OnlyScratchDirectoriesOfGoneOwnersAreRemoved) {
  // A process id that belonged to a real process and is free again. The waitpid matters: until the
  // child is reaped its id still exists, and its directory could pass for one in use.
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  struct TCase {
    const char* Dir;
    // The live case uses this test's own process id. A directory with no owner file counts as left
    // behind and goes as well.
    std::string Owner;  // empty: no owner file
    bool Stays;
  } cases[] = {
      {".kormail-pack-live01", std::to_string(getpid()), true},
      {".kormail-pack-gone01", std::to_string(gone), false},
      {".kormail-unpack-none01", "", false},
  };
  for (const TCase& c : cases) {
    fs::create_directory(c.Dir);
    // A file inside makes sure that directories with contents are removed too.
    WriteFile(std::string(c.Dir) + "/ZRK.REP", "work");
    if (!c.Owner.empty()) WriteFile(std::string(c.Dir) + "/.owner", c.Owner + "\n");
  }
  RemoveLeftScratchDirs();
  for (const TCase& c : cases) EXPECT_EQ(fs::exists(c.Dir), c.Stays) << c.Dir;
}

TEST_F(UploadStateTest, NamesThatDifferOnlyInCaseAreRefusedBeforeAnything) {
  ASSERT_EQ(Send("one").Result, TSendResult::Sent);
  for (const char* twin : {"zrk.rep", "Zrk.Msg"}) {
    SCOPED_TRACE(twin);
    WriteFile(twin, "other");
    // Read after the twin is written, so the checks below show that the refused send changed none
    // of the three files. This needs a file system that tells case apart, or the twin would
    // overwrite the original.
    const std::string rep = ReadFile("ZRK.REP"), msg = ReadFile("ZRK.MSG");
    const TSendReport report = Send("two");
    EXPECT_EQ(report.Result, TSendResult::NotWritten);
    const bool packet = std::string(twin) == "zrk.rep";
    EXPECT_EQ(report.Reason, std::string(packet ? "ZRK.REP and zrk.rep" : "ZRK.MSG and Zrk.Msg") +
                                 " differ only in case; which one is the " + (packet ? "packet" : "reply file") +
                                 " cannot be told, and nothing was written. Move all but one of them away.");
    EXPECT_EQ(ReadFile("ZRK.REP"), rep);
    EXPECT_EQ(ReadFile("ZRK.MSG"), msg);
    EXPECT_EQ(ReadFile(twin), "other");
    // Removed so that the next round has a single pair of names to complain about.
    fs::remove(twin);
  }
}

TEST_F(UploadStateTest, LinkedPacketAndReplyFileStayLinks) {
  fs::create_directories("up");
  ASSERT_EQ(Send("one").Result, TSendResult::Sent);
  // The real files move into up and links take their places, the reply file under another name, so
  // that a send which looked for ZRK.MSG in up would not find it.
  fs::rename("ZRK.REP", "up/ZRK.REP");
  fs::rename("ZRK.MSG", "up/real.msg");
  fs::create_symlink("up/ZRK.REP", "ZRK.REP");
  fs::create_symlink("up/real.msg", "ZRK.MSG");
  ASSERT_EQ(Send("two").Result, TSendResult::Sent);
  EXPECT_TRUE(fs::is_symlink("ZRK.REP"));
  EXPECT_TRUE(fs::is_symlink("ZRK.MSG"));
  EXPECT_EQ(Recipients(Packed("up/ZRK.REP")), (TNames{"one", "two"}));
  // Both links were written through: the targets hold the new message and agree with each other.
  EXPECT_EQ(ReadFile("up/real.msg"), Packed("up/ZRK.REP"));

  // The packet's copy replaces a linked reply file that lacks its messages: in the target.
  WriteFile("up/real.msg", ReadFile("up/real.msg").substr(0, 128));
  ASSERT_EQ(Send("three").Result, TSendResult::Sent);
  EXPECT_TRUE(fs::is_symlink("ZRK.MSG"));
  EXPECT_EQ(Recipients(ReadFile("up/real.msg")), (TNames{"one", "two", "three"}));

  // After an upload the linked file's packed messages are kept aside; the link stays.
  fs::remove("up/ZRK.REP");
  Question.Answer = TLeftReplyAnswer::StartNewPacket;
  ASSERT_EQ(Send("four").Result, TSendResult::Sent);
  EXPECT_TRUE(fs::is_symlink("ZRK.MSG"));
  // The backup is made beside the link, not in the target's directory; the loop below checks that
  // up holds no other file.
  EXPECT_EQ(Recipients(ReadFile("ZRK.MSG.1")), (TNames{"one", "two", "three"}));
  EXPECT_EQ(Recipients(ReadFile("up/real.msg")), (TNames{"four"}));
  for (const auto& e : fs::directory_iterator("up"))
    EXPECT_TRUE(e.path().filename() == "ZRK.REP" || e.path().filename() == "real.msg") << e.path();
}

TEST_F(UploadStateTest, AReplyFileForAnotherBoardIsRefused) {
  struct TCase {
    std::string Block0;
    bool Ours;
  } cases[] = {
      {"ZRK", true}, {"zrk", true}, {std::string("ZRK\0\0", 5), true}, {"ZRKX", false}, {"OTHER", false}, {"", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Block0);
    std::string block(128, ' ');
    block.replace(0, c.Block0.size(), c.Block0);
    WriteFile("ZRK.MSG", block);
    EXPECT_EQ(static_cast<bool>(CheckReplyBoard("ZRK", "ZRK.MSG")), c.Ours);
  }
  // The send refuses it, naming both ids, and writes nothing; likewise a packet's copy.
  std::string other(128, ' ');
  other.replace(0, 5, "OTHER");
  WriteFile("ZRK.MSG", other);
  TSendReport report = Send();
  EXPECT_EQ(report.Result, TSendResult::NotWritten);
  EXPECT_EQ(report.Reason.rfind("ZRK.MSG is a reply file for the board \"OTHER\", not for \"ZRK\"", 0), 0u)
      << report.Reason;
  EXPECT_EQ(ReadFile("ZRK.MSG"), other);
  TToolOutput out;
  // Packs the other board's file by hand. With ZRK.MSG removed afterwards, the packet's copy is
  // the one source for the send, which then stops at the Open step.
  ASSERT_EQ(RunToolArgs(ArchiverSettings.PkzipPath, {"-q", "ZRK.REP", "ZRK.MSG"}, &out), 0);
  fs::remove("ZRK.MSG");
  report = Send();
  EXPECT_EQ(report.Result, TSendResult::NotWritten);
  EXPECT_EQ(report.Step, TSendStep::Open);
  EXPECT_NE(report.Reason.find("for the board \"OTHER\""), std::string::npos) << report.Reason;
  // The refused packet still holds the other board's file unchanged.
  EXPECT_EQ(Packed(), other);
}

}  // namespace
