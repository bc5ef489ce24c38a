// The send with its system calls failed (and the program killed) one by one, with the real
// zip and unzip: after each, the reply file holds its old bytes or the new message, the
// packet is the old or the new one, the report says which, and the user's next step (a
// resend when told nothing was added, else on to the next message) neither loses nor
// doubles a message.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/send_writer.h"
#include "core_fixture.h"
#include "qwk/files/fault_seam.h"
#include "qwk/record/queue.h"
#include "qwk/queue/reply_rewrite.h"
#include "qwk/record/reply_file.h"
#include "qwk/tools/run_tool.h"
#include "support/files.h"

namespace {
using namespace core_test;

constexpr int KindCount = 7;
const char* const KindNames[KindCount] = {"write", "fsync", "close", "ftruncate", "rename", "copy", "dirflush"};

// Which call of which kind fails (0: none), and how many of each kind were made.
std::array<std::vector<int>, KindCount> FailAt;
std::array<int, KindCount> Made;
std::array<int, KindCount> Failed;
int KillAtKind = -1, KillAtCall = 0;

int Fault(TSysCall Call) {
  const int k = static_cast<int>(Call);
  const int n = ++Made[k];
  if (k == KillAtKind && n == KillAtCall) raise(SIGKILL);
  for (int at : FailAt[k])
    if (at == n) {
      ++Failed[k];
      return EIO;
    }
  return 0;
}

void ResetFaults() {
  for (auto& f : FailAt) f.clear();
  Made.fill(0);
  Failed.fill(0);
  KillAtKind = -1;
}

// The conferences of the messages in a reply file's bytes, in order: each message of these
// tests goes to a conference of its own.
std::vector<uint16_t> Conferences(const std::string& Bytes) {
  std::vector<TQueuedMessage> messages;
  if (!ReadReplyMessages(Bytes, "reply", &messages)) return {0xFFFF};
  std::vector<uint16_t> out;
  for (const TQueuedMessage& m : messages) out.push_back(m.Conference());
  return out;
}

// Runs Run in a child process with the faults on, the program killed at call At of Kind;
// Status receives the child's wait status.
void RunKilledAt(int Kind, int At, const std::function<void()>& Run, int* Status = nullptr) {
  KillAtKind = Kind;
  KillAtCall = At;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetFaultFunction(&Fault);
    Run();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (Status) *Status = status;
}

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

struct SendFaultsTest : TCoreSendTest {
  void TearDown() override {
    SetFaultFunction(nullptr);
    ResetFaults();
    TCoreSendTest::TearDown();
  }
  TSendReport Send(const char* Conference) {
    TSendOptions options = ExampleOptions();
    options.Conference = Conference;
    const std::string_view t(ExampleBody);
    return SendBody({t, {}}, ExampleDetails(), options, {"QUENDRAVIK", "##Korla Conf List Update"}, Question);
  }
  // The reply file inside ZRK.REP, or "" when there is no packet.
  std::string Packed() {
    if (!std::filesystem::exists("ZRK.REP")) return "";
    TToolOutput out;
    EXPECT_EQ(RunToolArgs(ArchiverSettings.PkunzipPath, {"-p", "ZRK.REP", "ZRK.MSG"}, &out), 0) << out.Stderr;
    return out.Stdout;
  }
  static std::string Local() { return std::filesystem::exists("ZRK.MSG") ? ReadFile("ZRK.MSG") : ""; }
  // The pack record, "none" when there is none.
  static std::string Record() { return std::filesystem::exists("ZRK.PKD") ? ReadFile("ZRK.PKD") : "none"; }
  static std::string PacketBytes() { return std::filesystem::exists("ZRK.REP") ? ReadFile("ZRK.REP") : ""; }

  // Adds to a left reply file, and keeps what it was asked.
  struct TAddToThem : TLeftReplyQuestion {
    TLeftReplyAnswer Ask(const TLeftReply& Left) override {
      Asked.push_back(Left);
      return TLeftReplyAnswer::AddToThem;
    }
    std::vector<TLeftReply> Asked;
  };
  TAddToThem Question;

  // Sends message 91 with the faults set, then checks the outcome against the files and the
  // report, does what the user is told (resend 91 when nothing was added) and sends 92:
  // the packet must then hold Before, 91 once, and 92. The result of the faulty send.
  TSendResult SendWithFaults(const std::vector<uint16_t>& Before, const std::string& Where) {
    const std::string local = Local(), packet = PacketBytes();
    SetFaultFunction(&Fault);
    const TSendReport report = Send("91");
    SetFaultFunction(nullptr);
    std::vector<uint16_t> with = Before;
    with.push_back(91);
    const std::string now = Local();
    switch (report.Result) {
      case TSendResult::NotWritten:
        EXPECT_EQ(now, local) << Where << ": the reply file is not as it was";
        EXPECT_EQ(PacketBytes(), packet) << Where;
        EXPECT_TRUE(Contains(report.Reason, "The message was not added")) << Where << ": " << report.Reason;
        EXPECT_EQ(Send("91").Result, TSendResult::Sent) << Where;
        break;
      case TSendResult::Kept:
        EXPECT_EQ(Conferences(now), with) << Where;
        EXPECT_EQ(PacketBytes(), packet) << Where;
        EXPECT_TRUE(Contains(report.Reason, "with the next send")) << Where << ": " << report.Reason;
        break;
      case TSendResult::Sent:
        EXPECT_EQ(Conferences(Packed()), with) << Where;
        EXPECT_EQ(Packed(), now) << Where;
        if (!report.Reason.empty()) {
          EXPECT_TRUE(Contains(report.Reason, "could not confirm")) << Where << ": " << report.Reason;
        }
        break;
    }
    EXPECT_EQ(Send("92").Result, TSendResult::Sent) << Where;
    with.push_back(92);
    EXPECT_EQ(Conferences(Packed()), with) << Where;
    return report.Result;
  }
};

TEST_F(SendFaultsTest, EachFailureOfTheRoadIsToldAsWhatItLeft) {
  struct TCase {
    const char* Name;
    bool FirstSend;  // no packet nor reply file before
    std::vector<std::pair<TSysCall, int>> Fail;
    TSendResult Result;
    const char* Says;
  } cases[] = {
      {"the message's write", false, {{TSysCall::Write, 1}}, TSendResult::NotWritten, "cannot write ZRK.MSG: "},
      {"the reply file's flush", false, {{TSysCall::Fsync, 1}}, TSendResult::NotWritten, "on flushing it to disk"},
      {"the reply file's close", false, {{TSysCall::Close, 1}}, TSendResult::NotWritten, "on closing it"},
      {"a new reply file's flush", true, {{TSysCall::Fsync, 1}}, TSendResult::NotWritten, "on flushing it to disk"},
      {"the flush and the restore's cut", false, {{TSysCall::Fsync, 1}, {TSysCall::Ftruncate, 1}},
       TSendResult::Kept, "could not be put back and still holds the message"},
      {"the flush and the restore's flush", false, {{TSysCall::Fsync, 1}, {TSysCall::Fsync, 2}},
       TSendResult::NotWritten, "flushing that to disk failed too"},
      {"the packet's copy", false, {{TSysCall::Copy, 1}}, TSendResult::Kept, "cannot copy ZRK.REP"},
      {"the copy's close", false, {{TSysCall::Close, 2}}, TSendResult::Kept, "cannot copy ZRK.REP"},
      {"the new packet's flush", false, {{TSysCall::Fsync, 2}}, TSendResult::Kept, "cannot flush the new ZRK.REP"},
      {"the packet's rename", false, {{TSysCall::Rename, 1}}, TSendResult::Kept, "cannot put the new ZRK.REP"},
      {"the first packet's rename", true, {{TSysCall::Rename, 1}}, TSendResult::Kept, "cannot put the new ZRK.REP"},
      {"the directory's flush", false, {{TSysCall::DirFlush, 1}}, TSendResult::Sent,
       "The message is in ZRK.REP, but the system could not confirm that it reached the disk: flushing the "
       "directory"},
  };
  for (const TCase& c : cases) {
    std::filesystem::remove("ZRK.MSG");
    std::filesystem::remove("ZRK.REP");
    std::filesystem::remove("ZRK.PKD");
    std::vector<uint16_t> before;
    if (!c.FirstSend) {
      ASSERT_EQ(Send("90").Result, TSendResult::Sent) << c.Name;
      before = {90};
    }
    const std::string local = Local(), packet = PacketBytes(), record = Record();
    ResetFaults();
    for (const auto& [kind, at] : c.Fail) FailAt[static_cast<int>(kind)].push_back(at);
    SetFaultFunction(&Fault);
    const TSendReport report = Send("91");
    SetFaultFunction(nullptr);
    for (const auto& [kind, at] : c.Fail)
      EXPECT_GT(Failed[static_cast<int>(kind)], 0) << c.Name << ": no " << KindNames[static_cast<int>(kind)];
    EXPECT_EQ(report.Result, c.Result) << c.Name << ": " << report.Reason;
    EXPECT_TRUE(Contains(report.Reason, c.Says)) << c.Name << ": " << report.Reason;
    if (c.Result == TSendResult::NotWritten) {
      EXPECT_EQ(std::filesystem::exists("ZRK.MSG"), !c.FirstSend) << c.Name;
      EXPECT_EQ(Local(), local) << c.Name;
      EXPECT_EQ(Record(), record) << c.Name << ": the pack record is not as it was";
      EXPECT_TRUE(Contains(report.Reason,
                           "The message was not added: neither ZRK.MSG nor ZRK.REP holds it, and it can be sent again."))
          << c.Name << ": " << report.Reason;
    }
    if (c.Result != TSendResult::Sent) {
      EXPECT_EQ(PacketBytes(), packet) << c.Name;
    }
  }
}

// Every call of every kind failed in turn (the first four of each), and every pair of the
// message's flush with a later call: whatever each gives, the files agree with the report,
// and the user's next steps end with every message in the packet once.
TEST_F(SendFaultsTest, FailingEachCallInTurnNeitherLosesNorDoublesAMessage) {
  int runs = 0, fired = 0;
  std::array<int, 3> results{};
  for (int kind = 0; kind < KindCount; ++kind)
    for (int at = 1; at <= 4; ++at)
      for (int also = -1; also < KindCount; ++also) {
        std::filesystem::remove("ZRK.MSG");
        std::filesystem::remove("ZRK.REP");
        ASSERT_EQ(Send("90").Result, TSendResult::Sent);
        ResetFaults();
        FailAt[kind].push_back(at);
        if (also >= 0) FailAt[also].push_back(also == kind ? at + 1 : 1);
        const std::string where = std::string(KindNames[kind]) + " #" + std::to_string(at) +
                                  (also >= 0 ? std::string(" and ") + KindNames[also] : "");
        ++results[static_cast<int>(SendWithFaults({90}, where))];
        ++runs;
        for (int f : Failed) fired += f > 0;
      }
  EXPECT_EQ(runs, KindCount * 4 * (KindCount + 1));
  EXPECT_GT(fired, 100) << "the faults reached the road";
  for (int r : results) EXPECT_GT(r, 0) << "each of the three ends is reached";
}

// The message's write killed after part of it is on disk, as a kill inside a long write
// leaves it.
ssize_t HalfThenKill(int Fd, const void* Data, size_t Size, off_t Offset) {
  if (Size > QwkBlockSize) {
    (void)pwrite(Fd, Data, QwkBlockSize + (Size - QwkBlockSize) / 2, Offset);
    raise(SIGKILL);
  }
  return pwrite(Fd, Data, Size, Offset);
}

// The program killed at each call in turn, and in the middle of the message's write: the
// next send works (a torn end is put aside) and the packet then holds every message at most
// once, the next one included.
TEST_F(SendFaultsTest, AKillAtAnyCallLeavesFilesTheNextSendGoesOnFrom) {
  for (int kind = 0; kind <= KindCount; ++kind)
    for (int at = 1; at <= (kind == KindCount ? 1 : 3); ++at) {
      std::filesystem::remove("ZRK.MSG");
      std::filesystem::remove("ZRK.REP");
      for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().rfind("ZRK.MSG.torn", 0) == 0) std::filesystem::remove(e.path());
      ASSERT_EQ(Send("90").Result, TSendResult::Sent);
      const std::string where = kind == KindCount ? std::string("inside the write")
                                                  : std::string(KindNames[kind]) + " #" + std::to_string(at);
      ResetFaults();
      int status = 0;
      ASSERT_NO_FATAL_FAILURE(RunKilledAt(kind, at, [&] {
        if (kind == KindCount) SetReplyWriteFunction(&HalfThenKill);
        (void)Send("91");
      }, &status));
      const bool killed = WIFSIGNALED(status);
      ResetFaults();
      const TSendReport next = Send("92");
      EXPECT_EQ(next.Result, TSendResult::Sent) << where << ": " << next.Reason;
      const std::vector<uint16_t> packed = Conferences(Packed());
      const std::vector<uint16_t> with91{90, 91, 92}, without91{90, 92};
      EXPECT_TRUE(packed == with91 || packed == without91) << where;
      if (!killed) {
        EXPECT_EQ(packed, with91) << where << ": not killed, so sent";
      }
      if (kind == KindCount) {
        EXPECT_TRUE(killed);
        EXPECT_TRUE(Contains(next.Note, "ZRK.MSG ended in a message cut short")) << next.Note;
        EXPECT_EQ(packed, without91);
      }
    }
}

// A kill inside the message's write leaves its header with part of its body: the next send
// keeps those bytes aside, cuts the file back and goes on, beside a packet that holds the
// file's whole messages (the torn one was never packed) or more (the file was cut later),
// or with no packet at all: the left reply question then counts the whole messages.
TEST_F(SendFaultsTest, ATornReplyFileIsPutAsideAndTheSendGoesOn) {
  enum TPacket { Older, Holding, None };
  for (const TPacket beside : {Older, Holding, None}) {
    const bool inPacket = beside == Holding;
    const char* name = beside == Holding ? "cut inside a message the packet holds"
                       : beside == Older ? "torn after the packet's messages"
                                         : "a left reply file, torn";
    for (const char* f : {"ZRK.MSG", "ZRK.REP", "ZRK.MSG.torn.1"}) std::filesystem::remove(f);
    Question.Asked.clear();
    ASSERT_EQ(Send("90").Result, TSendResult::Sent);
    const std::string packet = ReadFile("ZRK.REP"), whole = ReadFile("ZRK.MSG");
    ASSERT_EQ(Send("91").Result, TSendResult::Sent);
    const std::string both = ReadFile("ZRK.MSG");
    // Message 91's header and 100 bytes of its body.
    const std::string tail = both.substr(whole.size(), QwkBlockSize + 100);
    if (beside == Older) WriteFile("ZRK.REP", packet);
    if (beside == None) std::filesystem::remove("ZRK.REP");
    WriteFile("ZRK.MSG", whole + tail);

    const TSendReport report = Send("92");
    EXPECT_EQ(report.Result, TSendResult::Sent) << name << ": " << report.Reason;
    EXPECT_TRUE(Contains(report.Note, "ZRK.MSG ended in a message cut short (message 2 at block 5 counts 4 "
                                      "blocks, 1 is there), which was never sent: its 228 bytes are kept in "
                                      "ZRK.MSG.torn.1 and ZRK.MSG was cut back to its last whole message."))
        << name << ": " << report.Note;
    ASSERT_TRUE(std::filesystem::exists("ZRK.MSG.torn.1")) << name;
    EXPECT_EQ(ReadFile("ZRK.MSG.torn.1"), tail) << name;
    const std::vector<uint16_t> want = inPacket ? std::vector<uint16_t>{90, 91, 92} : std::vector<uint16_t>{90, 92};
    EXPECT_EQ(Conferences(Packed()), want) << name;
    EXPECT_EQ(Packed(), Local()) << name;
    ASSERT_EQ(Question.Asked.size(), beside == None ? 1u : 0u) << name;
    if (beside == None) {
      EXPECT_EQ(Question.Asked[0].Count, 1u) << name;
    }
  }
}

// A queue of four messages (90 to 93) in the packet and its local copy, and the bytes of the
// second, which the removals below take out.
struct RemovalFaultsTest : SendFaultsTest {
  std::string Second;
  void Queue() {
    for (const char* f : {"ZRK.MSG", "ZRK.REP", "ZRK.PKD"}) std::filesystem::remove(f);
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename().string().rfind("ZRK.MSG.", 0) == 0) std::filesystem::remove(e.path());
    for (const char* c : {"90", "91", "92", "93"}) ASSERT_EQ(Send(c).Result, TSendResult::Sent);
    std::vector<TQueuedMessage> messages;
    ASSERT_TRUE(ReadReplyMessages(ReadFile("ZRK.MSG"), "ZRK.MSG", &messages));
    Second = messages[1].Header + messages[1].Text;
  }
  // After whatever the removal left, one more send: the packet then holds every message
  // once, 91 only when the removal was not reported done, and the send is not refused.
  void NextSendMends(bool Removed, const std::string& Where) {
    const TSendReport next = Send("94");
    EXPECT_EQ(next.Result, TSendResult::Sent) << Where << ": " << next.Reason;
    const std::vector<uint16_t> packed = Conferences(Packed());
    const std::vector<uint16_t> with91{90, 91, 92, 93, 94}, without91{90, 92, 93, 94};
    EXPECT_TRUE(packed == without91 || (!Removed && packed == with91)) << Where << ": " << ::testing::PrintToString(packed);
    EXPECT_EQ(Packed(), Local()) << Where;
  }
};

// Every call of the removal failed in turn: the removal is done (both files without 91) or
// refused with both files as they were, but for the reply file's own rename after the
// packet's, which says that the next send puts it right; and the next send does.
TEST_F(RemovalFaultsTest, FailingEachCallOfARemovalLeavesBothFilesOrSaysWhatTheNextSendMends) {
  int done = 0, refused = 0, mended = 0;
  for (int kind = 0; kind < KindCount; ++kind)
    for (int at = 1; at <= 3; ++at) {
      Queue();
      const std::string where = std::string(KindNames[kind]) + " #" + std::to_string(at);
      const std::string local = Local(), packet = PacketBytes();
      ResetFaults();
      FailAt[kind].push_back(at);
      SetFaultFunction(&Fault);
      std::string unconfirmed;
      const TResult removed = RemoveQueuedMessage("ZRK", 2, Second, &unconfirmed);
      SetFaultFunction(nullptr);
      if (removed) {
        ++done;
        EXPECT_EQ(Conferences(Local()), (std::vector<uint16_t>{90, 92, 93})) << where;
        EXPECT_EQ(Packed(), Local()) << where;
        if (Failed[kind]) {
          EXPECT_TRUE(Contains(unconfirmed, "flushing the directory")) << where << ": " << unconfirmed;
        }
      } else if (Contains(removed.Reason(), "the next send puts ZRK.MSG right")) {
        ++mended;
        EXPECT_EQ(Local(), local) << where;
        EXPECT_EQ(Conferences(Packed()), (std::vector<uint16_t>{90, 92, 93})) << where;
      } else {
        ++refused;
        EXPECT_TRUE(Contains(removed.Reason(), "nothing was removed")) << where << ": " << removed.Reason();
        EXPECT_EQ(Local(), local) << where;
        EXPECT_EQ(PacketBytes(), packet) << where;
      }
      NextSendMends(static_cast<bool>(removed), where);
    }
  EXPECT_GT(done, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(mended, 0);
}

// The program killed at each call of a removal: the next send is not refused, and the
// packet holds every message once.
TEST_F(RemovalFaultsTest, AKillAtAnyCallOfARemovalLeavesFilesTheNextSendMends) {
  int mends = 0;
  for (int kind = 0; kind < KindCount; ++kind)
    for (int at = 1; at <= 3; ++at) {
      Queue();
      const std::string where = std::string(KindNames[kind]) + " #" + std::to_string(at);
      ResetFaults();
      int status = 0;
      ASSERT_NO_FATAL_FAILURE(RunKilledAt(kind, at, [&] { (void)RemoveQueuedMessage("ZRK", 2, Second); }, &status));
      ResetFaults();
      const bool split = Conferences(Local()).size() != Conferences(Packed()).size();
      mends += split;
      NextSendMends(!WIFSIGNALED(status), where);
      if (split) {
        EXPECT_TRUE(std::filesystem::exists("ZRK.MSG.1")) << where << ": the older reply file is kept aside";
      }
    }
  EXPECT_GT(mends, 0) << "a kill between the two renames was reached";
}

// A send that replaces message 2 (91) with a new one (95) and packs once: each call failed or
// killed in turn, then one more send. The packet then holds every message once: 91 replaced
// by 95, or 91 kept beside 95 (the new one kept for the next send, the old one not removed),
// or 91 alone when the new one was not added; never a refusal.
struct ReplaceFaultsTest : RemovalFaultsTest {
  bool InPlace = false;  // the new message takes the old one's place (a window opened from it)
  TResult Replace() {
    if (TResult opened = OpenReplyPacket("ZRK"); !opened) return opened;
    const std::string body = "replacing" + std::string(128, ' ');
    (void)WriteMsgHeader("T", "F", "S", " ", 10, 95, "03-05-24", "09:07", std::string(12, ' '), 0, false, false);
    (void)WriteMsgBody(body.data(), 10);
    return CloseReplyPacketWithout("ZRK", {{2, Second, InPlace}}, nullptr);
  }
  void NextSendHoldsEachOnce(const std::string& Where) {
    const TSendReport next = Send("94");
    EXPECT_EQ(next.Result, TSendResult::Sent) << Where << ": " << next.Reason;
    const std::vector<uint16_t> packed = Conferences(Packed());
    const std::vector<std::vector<uint16_t>> allowed{
        InPlace ? std::vector<uint16_t>{90, 95, 92, 93, 94} : std::vector<uint16_t>{90, 92, 93, 95, 94},
        {90, 91, 92, 93, 95, 94}, {90, 91, 92, 93, 94}};
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), packed), allowed.end())
        << Where << ": " << ::testing::PrintToString(packed);
    EXPECT_EQ(Packed(), Local()) << Where;
  }
};

TEST_F(ReplaceFaultsTest, EachFailureOrKillOfAReplaceLeavesFilesTheNextSendGoesOnFrom) {
  int replaced = 0;
  for (const bool inPlace : {false, true}) {
    for (const bool kill : {false, true})
      for (int kind = 0; kind < KindCount; ++kind)
        for (int at = 1; at <= 3; ++at) {
          InPlace = inPlace;
          Queue();
          const std::string where = std::string(inPlace ? "in place, " : "") + (kill ? "kill at " : "failure of ") +
                                    KindNames[kind] + " #" + std::to_string(at);
          ResetFaults();
          if (kill) {
            ASSERT_NO_FATAL_FAILURE(RunKilledAt(kind, at, [&] { (void)Replace(); }));
          } else {
            FailAt[kind].push_back(at);
            SetFaultFunction(&Fault);
            const TResult done = Replace();
            SetFaultFunction(nullptr);
            if (done) {
              ++replaced;
              EXPECT_EQ(Conferences(Packed()), inPlace ? (std::vector<uint16_t>{90, 95, 92, 93})
                                                       : (std::vector<uint16_t>{90, 92, 93, 95}))
                  << where;
            }
          }
          ResetFaults();
          if (ReplyFile.IsOpen()) (void)CloseReplyFile();
          NextSendHoldsEachOnce(where);
        }
  }
  EXPECT_GT(replaced, 0);
}

}  // namespace
