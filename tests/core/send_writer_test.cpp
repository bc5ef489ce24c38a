// The send writer with the real zip and unzip, in a scratch directory: what it writes, and
// what its report says at each step where it stops.
#include "core/send_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/listing_body.h"
#include "core_fixture.h"
#include "qwk/record/queue.h"
#include "qwk/tools/run_tool.h"
#include "support/reply_count.h"
#include "support/files.h"

namespace {
using namespace core_test;

// Answers the left reply question as told, and keeps what it was asked.
class TScriptedAnswer : public TLeftReplyQuestion {
 public:
  explicit TScriptedAnswer(TLeftReplyAnswer Answer) : Answer(Answer) {}
  TLeftReplyAnswer Ask(const TLeftReply& Left) override {
    Asked.push_back(Left);
    return Answer;
  }
  TLeftReplyAnswer Answer;
  std::vector<TLeftReply> Asked;
};

// The QWK header gives To and Subject 25 bytes each. This To is exactly 25 characters long and the
// Subject 24, so neither is cut when the expected header is built.
const std::string To = "QUENDRAVIK @ 555 014-7200";
const std::string Subject = "##Korla Conf List Update";

struct SendWriterTest : TCoreSendTest {
  TConferenceDetails Details = ExampleDetails();
  TSendOptions Options = ExampleOptions();
  TScriptedAnswer Question{TLeftReplyAnswer::Cancel};

  // Hands the text over in two pieces, cut at Split, as SendBody takes its body in two spans. The
  // min keeps a short text legal: with 3 bytes and a Split of 40 the first span gets all 3 and the
  // second is empty, where substr(40) would throw.
  TSendReport Send(const std::string& Text = ExampleBody, size_t Split = 40) {
    const std::string_view t(Text);
    const TTextSpans spans{t.substr(0, std::min(Split, t.size())), t.substr(std::min(Split, t.size()))};
    return SendBody(spans, Details, Options, {To, Subject}, Question);
  }
  // The reply file inside ZRK.REP, as unzip gives it.
  std::string Packed() {
    // With -p unzip writes the member's bare bytes to standard output, so the result can be
    // compared byte for byte.
    TToolOutput out;
    EXPECT_EQ(RunToolArgs(ArchiverSettings.PkunzipPath, {"-p", "ZRK.REP", "ZRK.MSG"}, &out), 0) << out.Stderr;
    return out.Stdout;
  }
  // The expected header comes from BuildMsgHeader itself, with the date and time fixed. The
  // default Length of 276 is the 178 bytes around the body plus the example body's 98; a test with
  // another text must pass its own.
  std::string Header(uint16_t Number, const char* Status, uint16_t Conf, uint16_t Length = 276) {
    char h[128];
    BuildMsgHeader(h, To, "Ann Example", Subject, Status, Length, Conf, "03-05-24", "09:07", std::string(12, ' '), 0,
                   false, false, Number);
    // The header has no terminating null, so the length must be given.
    return std::string(h, 128);
  }
};

// The second send must find a packet whose name differs in case and add to it, not start another
// beside it.
TEST_F(SendWriterTest, SentMessagesAreReportedWithTheirCountAndPacket) {
  const TSendReport first = Send();
  EXPECT_EQ(first.Result, TSendResult::Sent);
  EXPECT_EQ(first.Step, TSendStep::Close);
  EXPECT_EQ(first.Reason, "");
  EXPECT_EQ(first.Packet, "ZRK.REP");
  EXPECT_EQ(first.Queued, 1);
  EXPECT_EQ(SendNotice(first), "Added to ZRK.REP: 1 message queued");
  const std::string message = ExampleMessage();
  // Block 0 is the board id padded to 128 bytes (3 + 125), then comes the 128-byte header. The 276
  // bytes of text take three blocks, so they are padded with spaces to 384.
  EXPECT_EQ(Packed(), "ZRK" + std::string(125, ' ') + Header(1, " ", 90) + message +
                          std::string(384 - message.size(), ' '));

  std::filesystem::rename("ZRK.REP", "zrk.rep");
  const TSendReport second = Send();
  EXPECT_EQ(second.Queued, 2);
  EXPECT_EQ(second.Packet, "zrk.rep") << "named as on disk";
  EXPECT_EQ(SendNotice(second), "Added to zrk.rep: 2 messages queued");
  EXPECT_TRUE(Question.Asked.empty()) << "with the packet there nothing is asked";
}

// The sends go into one packet, so each case looks at the header of the message it added last. An
// odd PublicMsg gives the status a space and an even one a star: 3 acts like 1, and 2 like 0.
TEST_F(SendWriterTest, HeaderFieldsFollowTheSendOptions) {
  struct TCase {
    uint16_t PublicMsg;
    const char* Conference;
    const char* Status;
    uint16_t Number;
  } cases[] = {{1, "90", " ", 90}, {0, "90", "*", 90}, {3, "12", " ", 12}, {2, "12", "*", 12}};
  uint16_t message = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Conference);
    Options.PublicMsg = c.PublicMsg;
    Options.Conference = c.Conference;
    ASSERT_EQ(Send().Result, TSendResult::Sent);
    ++message;
    const std::string packed = Packed();
    // Each message takes 4 blocks, one header and three of text, after the single block 0. With
    // two messages that is 128 * 9 = 1152 bytes, and the second header starts at 128 * 5 = 640.
    ASSERT_EQ(packed.size(), 128u * (1 + 4 * message));
    EXPECT_EQ(packed.substr(128 * (1 + 4 * (message - 1)), 128), Header(message, c.Status, c.Number));
  }
  // What the board's rules would refuse still reads as a number, or 0.
  EXPECT_EQ(ConferenceNumber(PString<4>(" +12")), 12);
  // A character that is no digit spoils the whole field: the 12 before the letter is not used.
  EXPECT_EQ(ConferenceNumber(PString<4>("12a")), 0);
  EXPECT_EQ(ConferenceNumber(PString<4>("-3")), 0);
  EXPECT_EQ(ConferenceNumber(PString<4>("")), 0);
  EXPECT_EQ(ConferenceNumber(PString<4>("9000")), 9000);
  EXPECT_EQ(ConferenceNumber(PString<4>("+")), 0);
}

TEST_F(SendWriterTest, BodyOf256BytesFillsExactlyTwoBlocks) {
  // The example's message is 178 bytes around a 98-byte body.
  ASSERT_EQ(Send(std::string(76, 'x') + "\r\n").Result, TSendResult::Sent);
  const std::string packed = Packed();
  ASSERT_EQ(packed.size(), 128u * 4);
  // The block count is a 6-byte text field at offset 116 of the header, and it counts the header
  // too: 1 + 2 = 3. The body here is 76 + 2 = 78 bytes, and 178 + 78 = 256.
  EXPECT_EQ(packed.substr(128 + 116, 6), "3     ");
  EXPECT_EQ(packed.substr(packed.size() - 10), "#DBPOST# \xE3") << "no pad block";
}

TEST_F(SendWriterTest, RefusalsBeforeTheFileIsTouchedSayWhy) {
  // Kept as a string of its own because a hex escape runs on over hex digits: written inline, the
  // c after it would become part of the escape.
  const std::string pi = "\xE3";
  struct TCase {
    const char* Name;
    void (*Change)(TConferenceDetails&, TSendOptions&);
    std::string Text;
    std::string Reason;  // how the reason begins
  } cases[] = {
      {"field", [](TConferenceDetails& d, TSendOptions&) { d.ShortName = "G\xE3"; }, ExampleBody,
       "The field \"Short Name\" holds the character \xE3 (byte 0xE3), which QWK reads as a line end"},
      {"home board", [](TConferenceDetails&, TSendOptions& o) { o.Telephone = "555 \xE3"; }, ExampleBody,
       "The field \"BBS Telephone\" holds"},
      {"text", [](TConferenceDetails&, TSendOptions&) {}, "one\r\nab" + pi + "c\r\n",
       "Line 2, column 3 of the listing holds"},
      {"too long", [](TConferenceDetails&, TSendOptions&) {}, std::string(QwkMaxBodyLength, 'x'),
       "The message is too long: at most 65408 bytes fit one QWK message. Select less text."},
      {"longer than 16 bits", [](TConferenceDetails&, TSendOptions&) {}, std::string(70000, 'x'),
       "The message is too long"},
  };
  // Details and Options are set afresh for each case, or the bad field of one case would be the
  // reason reported for the next.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Details = ExampleDetails();
    Options = ExampleOptions();
    c.Change(Details, Options);
    const TSendReport report = Send(c.Text, 3);
    EXPECT_EQ(report.Result, TSendResult::NotWritten);
    EXPECT_EQ(report.Step, TSendStep::Check);
    // rfind with position 0 looks at the start only, so this is a prefix test.
    EXPECT_EQ(report.Reason.rfind(c.Reason, 0), 0u) << report.Reason;
    EXPECT_TRUE(std::filesystem::is_empty(".")) << "nothing written";
  }
}

TEST_F(SendWriterTest, NoMemoryForTheBodyWritesNothing) {
  SetBodyAllocator([](size_t) -> char* { return nullptr; });
  const TSendReport report = Send();
  // Reset straight after the send, so that the failing allocator does not stay in place for later
  // sends of the same process.
  SetBodyAllocator(nullptr);
  EXPECT_EQ(report.Reason, "Unable to allocate memory");
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(SendWriterTest, ALeftReplyFileIsAskedAboutAndTheAnswerFollowed) {
  ASSERT_EQ(Send().Result, TSendResult::Sent);
  std::filesystem::remove("ZRK.REP");  // uploaded
  const std::string left = ReadFile("ZRK.MSG");

  Question.Answer = TLeftReplyAnswer::Cancel;
  TSendReport report = Send();
  ASSERT_EQ(Question.Asked.size(), 1u);
  // A reference into the vector: the next question may move its elements, so it must not be used
  // after another Send.
  const TLeftReply& asked = Question.Asked[0];
  EXPECT_EQ(asked.Reply, "ZRK.MSG");
  EXPECT_EQ(asked.Count, 1u);
  EXPECT_EQ(asked.Packet, "ZRK.REP");
  EXPECT_EQ(asked.Backup, "ZRK.MSG.1");
  EXPECT_EQ(report.Result, TSendResult::NotWritten);
  EXPECT_EQ(report.Step, TSendStep::LeftReply);
  EXPECT_EQ(report.Reason, "") << "a cancel is no failure";
  EXPECT_EQ(ReadFile("ZRK.MSG"), left);
  EXPECT_FALSE(std::filesystem::exists("ZRK.REP"));

  Question.Answer = TLeftReplyAnswer::AddToThem;
  report = Send();
  EXPECT_EQ(report.Result, TSendResult::Sent);
  EXPECT_EQ(report.Queued, 2);

  std::filesystem::remove("ZRK.REP");
  Question.Answer = TLeftReplyAnswer::StartNewPacket;
  report = Send();
  EXPECT_EQ(report.Result, TSendResult::Sent);
  EXPECT_EQ(report.Queued, 1);
  // The file held two messages by now, the first one and the one added to it.
  EXPECT_EQ(MessagesIn("ZRK.MSG.1"), 2u) << "the old file kept aside";

  // A backup that cannot be made stops the send with its reason.
  std::filesystem::remove("ZRK.REP");
  // Without write permission no new name can be made in the directory, so the backup fails. The
  // name tried is ZRK.MSG.2, as ZRK.MSG.1 is there from the send before.
  std::filesystem::permissions(".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  report = Send();
  std::filesystem::permissions(".", std::filesystem::perms::owner_all);
  // Root is not held back by directory permissions, so the failure cannot be provoked there.
  if (geteuid() != 0) {
    EXPECT_EQ(report.Step, TSendStep::LeftReply);
    EXPECT_EQ(report.Reason.rfind("Unable to keep ZRK.MSG as ZRK.MSG.2\x0D" "cannot create ZRK.MSG.2: ", 0),
              0u)
        << report.Reason;
  }
}

TEST_F(SendWriterTest, OpenAndPackFailuresSayWhereTheMessageIs) {
  WriteFile("ZRK.REP", "this is not a zip archive");
  TSendReport report = Send();
  EXPECT_EQ(report.Result, TSendResult::NotWritten);
  EXPECT_EQ(report.Step, TSendStep::Open);
  EXPECT_EQ(report.Reason.rfind("Unable to open ZRK (.MSG)\x0D" "ZRK.REP cannot be read as a ZIP archive: ", 0), 0u)
      << report.Reason;
  // A packet that cannot be read is left byte for byte as it was, not replaced by a new one.
  EXPECT_EQ(ReadFile("ZRK.REP"), "this is not a zip archive");
  std::filesystem::remove("ZRK.REP");

  // zip found at start-up but gone now: the message stays in the reply file.
  ArchiverSettings.PkzipPath = "/nonexistent/zip";
  report = Send();
  // Kept differs from NotWritten: the message is in the reply file and counted as queued, and just
  // the packing is still to be done.
  EXPECT_EQ(report.Result, TSendResult::Kept);
  EXPECT_EQ(report.Step, TSendStep::Close);
  EXPECT_EQ(report.Queued, 1);
  EXPECT_EQ(report.Reason.rfind("Unable to write the packet ZRK (.REP)\x0D" "zip could not be started", 0), 0u)
      << report.Reason;
  EXPECT_NE(report.Reason.find("the message is kept in ZRK.MSG"), std::string::npos) << report.Reason;
  EXPECT_EQ(MessagesIn("ZRK.MSG"), 1u);
}

}  // namespace
