// Taking a message out of the queue: the rewrite rule, the packet step, and what is left
// when a step fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/results.h"
#include "qwk/archive/member_record.h"
#include "qwk/archive/pack_record.h"
#include "qwk/queue/queue_view.h"
#include "qwk/record/reply_messages.h"
#include "qwk/queue/reply_rewrite.h"
#include "qwk/files/send_lock.h"
#include "qwk/tools/run_tool.h"
#include "qwk/record/queue.h"
#include "qwk_fixture.h"

namespace {
using namespace qwk_test;

// A message of Blocks blocks with filler F and logical number Ordinal in bytes 125-126.
std::string Numbered(unsigned blocks, char f, unsigned ordinal) {
  std::string m = Message(blocks, f);
  // Low byte first: ordinal 258 would be stored as 2 in byte 125 and 1 in byte 126.
  m[125] = static_cast<char>(ordinal & 0xFF);
  m[126] = static_cast<char>(ordinal >> 8);
  return m;
}

// The views refer to the caller's string, so that string has to outlive their use. The check is an
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value; after a
// failed split the caller gets whatever was filled in.
std::vector<std::string_view> Split(const std::string& bytes) {
  std::vector<std::string_view> spans;
  TResult split = SplitReplyMessages(bytes, "test", &spans);
  EXPECT_TRUE(split) << split.Reason();
  return spans;
}

TEST(ReplyWithout, FollowingMessagesMoveUpWithTheirBlocksAndNewOrdinals) {
  const std::string block0 = Block("ZRK");
  const std::string a = Numbered(2, 'a', 1), b = Numbered(3, 'b', 2), c = Numbered(2, 'c', 3);
  // A part-block behind the last message belongs to none and goes.
  const std::string file = block0 + a + b + c + "tail";
  const std::vector<std::string_view> spans = Split(file);
  ASSERT_EQ(spans.size(), 3u);
  const struct {
    size_t Index;
    std::vector<std::string> Left;
  } cases[] = {{0, {b, c}}, {1, {a, c}}, {2, {a, b}}};
  // The messages have different lengths and fillers, so a cut at the wrong block or a wrong
  // message kept shows in the comparison.
  for (const auto& t : cases) {
    const std::string out = ReplyWithout(file, spans, t.Index);
    std::string want = block0;
    for (size_t i = 0; i < t.Left.size(); ++i) {
      std::string m = t.Left[i];
      // The expected ordinals count up from 1 over what is left: removing index 0 leaves b and c,
      // whose old numbers 2 and 3 become 1 and 2. Removing index 2 leaves a and b with the numbers
      // they had.
      m[125] = static_cast<char>(i + 1);
      m[126] = 0;
      want += m;
    }
    EXPECT_EQ(out, want) << "removing " << t.Index;
    // The block counts still walk the file.
    EXPECT_EQ(Split(out).size(), 2u);
  }
  // Removing the only message leaves the leading block, not an empty file.
  EXPECT_EQ(ReplyWithout(block0 + a, Split(block0 + a), 0), block0);
}

// Fixture with a reply file of three messages of 2, 3 and 2 blocks. SetUp makes no packet, so a
// test that wants ZRK.REP calls Pack itself, and a test that does not call it covers the case of
// an unpacked reply.
class RemoveQueuedTest : public TQwkDirTest {
 protected:
  void SetUp() override {
    TQwkDirTest::SetUp();
    Messages = {Numbered(2, 'a', 1), Numbered(3, 'b', 2), Numbered(2, 'c', 3)};
    Bytes = Block("ZRK");
    for (const std::string& m : Messages) Bytes += m;
    WriteFile("ZRK.MSG", Bytes);
  }
  void Pack() {
    TResult packed = PackReply("ZRK");
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    ASSERT_TRUE(packed) << packed.Reason();
  }
  std::string PacketCopy() {
    // Unpacking into a directory of its own keeps the packet's ZRK.MSG from overwriting the local
    // one, which the tests compare separately.
    std::filesystem::create_directory("out");
    EXPECT_EQ(std::system("unzip -qo ZRK.REP ZRK.MSG -d out"), 0);
    return ReadFile("out/ZRK.MSG");
  }
  // Puts a zip that reports an error and exits with 12 ahead of the real one. It has to come after
  // Pack, or the packet the test starts from could not be made. The path entry is absolute because
  // the program search skips relative ones.
  void FailingZip() {
    mkdir("fake", 0755);
    WriteScript("fake/zip", "echo 'zip error: fake failure' >&2; exit 12");
    PutFirstOnPath(Dir + "/fake");
  }
  std::vector<std::string> Messages;
  std::string Bytes;
};

TEST_F(RemoveQueuedTest, TheMiddleMessageLeavesTheReplyFileAndThePacket) {
  Pack();
  // Message numbers start at 1 while the vector and ReplyWithout count from 0, so number 2 goes
  // with Messages[1] here and with index 1 below. The third argument is the message the caller
  // believes has that number.
  ASSERT_TRUE(Ok(RemoveQueuedMessage("ZRK", 2, Messages[1])));
  const std::string want = ReplyWithout(Bytes, Split(Bytes), 1);
  EXPECT_EQ(ReadFile("ZRK.MSG"), want);
  EXPECT_EQ(PacketCopy(), want);
  TQueueView view;
  ASSERT_TRUE(Ok(ReadQueueView("ZRK", view)));
  ASSERT_EQ(view.Entries.size(), 2u);
  EXPECT_EQ(view.Source, "ZRK.REP");
  EXPECT_TRUE(view.Entries[0].InPacket && view.Entries[1].InPacket);
  // Only the text behind the first block can be compared with the original, because the rewrite
  // changed the ordinal in that block from 3 to 2.
  EXPECT_EQ(view.Entries[1].Message.Text, Messages[2].substr(QwkBlockSize));
}

TEST_F(RemoveQueuedTest, AFailedPackChangesNothing) {
  Pack();
  // The packet's bytes are kept before the failing zip is put in place, so the last check can
  // prove that the old packet is still there byte for byte.
  const std::string packet = ReadFile("ZRK.REP");
  FailingZip();
  TResult removed = RemoveQueuedMessage("ZRK", 2, Messages[1]);
  EXPECT_FALSE(removed);
  EXPECT_NE(removed.Reason().find("zip ended with exit code 12"), std::string::npos) << removed.Reason();
  EXPECT_NE(removed.Reason().find("nothing was removed"), std::string::npos) << removed.Reason();
  EXPECT_EQ(removed.Reason().find("kept in"), std::string::npos) << removed.Reason();
  EXPECT_EQ(ReadFile("ZRK.MSG"), Bytes);
  EXPECT_EQ(ReadFile("ZRK.REP"), packet);
}

TEST_F(RemoveQueuedTest, AnUnwritableDirectoryChangesNothing) {
  WriteFile(SendLockName, "");  // the lock is taken as in any directory; the new file cannot be made
  // Without write permission on the directory no file can be created in it, though files already
  // there can still be opened.
  chmod(".", 0555);
  TResult removed = RemoveQueuedMessage("ZRK", 1, Messages[0]);
  // Permissions come back before the skip and the checks, so the directory is writable again
  // whichever way the test ends.
  chmod(".", 0755);
  if (geteuid() == 0) GTEST_SKIP() << "root writes in a read-only directory";
  EXPECT_FALSE(removed);
  EXPECT_NE(removed.Reason().find("cannot write a new ZRK.MSG"), std::string::npos) << removed.Reason();
  EXPECT_EQ(ReadFile("ZRK.MSG"), Bytes);
}

TEST_F(RemoveQueuedTest, AMessageThatChangedMeanwhileIsNotRemoved) {
  Pack();
  const std::string packet = ReadFile("ZRK.REP");
  // Three ways to miss: number 2 exists but is another message than Messages[0], 4 is one past the
  // last, and 0 lies below the first number.
  for (uint32_t number : {2u, 4u, 0u}) {
    TResult removed = RemoveQueuedMessage("ZRK", number, Messages[0]);
    EXPECT_FALSE(removed) << number;
    EXPECT_NE(removed.Reason().find("no longer the one shown"), std::string::npos) << removed.Reason();
  }
  EXPECT_EQ(ReadFile("ZRK.MSG"), Bytes);
  EXPECT_EQ(ReadFile("ZRK.REP"), packet);
}

TEST_F(RemoveQueuedTest, WithoutAPacketOnlyTheReplyFileIsRewritten) {
  FailingZip();  // never run
  ASSERT_TRUE(Ok(RemoveQueuedMessage("ZRK", 3, Messages[2])));
  // Removing the last message renumbers nothing, so the expected file is simply the first block
  // and the two untouched messages.
  EXPECT_EQ(ReadFile("ZRK.MSG"), Block("ZRK") + Messages[0] + Messages[1]);
  EXPECT_FALSE(std::filesystem::exists("ZRK.REP"));
  TQueueView view;
  ASSERT_TRUE(Ok(ReadQueueView("ZRK", view)));
  ASSERT_EQ(view.Entries.size(), 2u);
  EXPECT_EQ(view.Source, "ZRK.MSG");
  EXPECT_FALSE(view.Entries[0].InPacket);
}

TEST_F(RemoveQueuedTest, QueueViewMarksMessagesAPackFailedToTake) {
  // The packet holds the first two; the local file has the third too.
  WriteFile("ZRK.MSG", Block("ZRK") + Messages[0] + Messages[1]);
  // The order makes the difference: the packet is made from the two-message file, and only then
  // does the three-message file replace it on disk.
  Pack();
  WriteFile("ZRK.MSG", Bytes);
  TQueueView view;
  ASSERT_TRUE(Ok(ReadQueueView("ZRK", view)));
  ASSERT_EQ(view.Entries.size(), 3u);
  EXPECT_TRUE(view.Entries[1].InPacket);
  EXPECT_FALSE(view.Entries[2].InPacket);
  // Removing the unpacked one packs the rest.
  ASSERT_TRUE(Ok(RemoveQueuedMessage("ZRK", 3, Messages[2])));
  EXPECT_EQ(PacketCopy(), Block("ZRK") + Messages[0] + Messages[1]);
}

TEST_F(RemoveQueuedTest, WithoutAPacketThePackRecordMarksWhatWentIntoOne) {
  // The first two were packed (and the packet uploaded since); the third never was.
  ASSERT_TRUE(Ok(WritePackRecord("ZRK", RecordOf(Block("ZRK") + Messages[0] + Messages[1]))));
  // There is no ZRK.REP here, so the view can take its marks only from the pack record.
  TQueueView view;
  ASSERT_TRUE(Ok(ReadQueueView("ZRK", view)));
  ASSERT_EQ(view.Entries.size(), 3u);
  EXPECT_TRUE(view.Entries[0].InPacket);
  EXPECT_TRUE(view.Entries[1].InPacket);
  EXPECT_FALSE(view.Entries[2].InPacket);
  // A record that does not fit the file (from elsewhere) marks nothing.
  ASSERT_TRUE(Ok(WritePackRecord("ZRK", RecordOf("another file"))));
  ASSERT_TRUE(Ok(ReadQueueView("ZRK", view)));
  for (const TQueueEntry& e : view.Entries) EXPECT_FALSE(e.InPacket);
}

TEST_F(RemoveQueuedTest, NothingQueued) {
  // SetUp wrote the reply file and no packet was made, so nothing is left to read. An empty queue
  // is a successful view without entries or source, but a removal from it is an error.
  std::filesystem::remove("ZRK.MSG");
  TQueueView view;
  ASSERT_TRUE(Ok(ReadQueueView("ZRK", view)));
  EXPECT_TRUE(view.Entries.empty());
  EXPECT_TRUE(view.Source.empty());
  TResult removed = RemoveQueuedMessage("ZRK", 1, Messages[0]);
  EXPECT_FALSE(removed);
  EXPECT_NE(removed.Reason().find("nothing is queued"), std::string::npos);
}

}  // namespace

namespace {
// The member Name of ZRK.REP, as unzip takes it out.
std::string Member(const std::string& Name) {
  TToolOutput out;
  EXPECT_EQ(RunToolArgs(ArchiverSettings.PkunzipPath, {"-p", "ZRK.REP", Name}, &out), 0) << out.Stderr;
  return out.Stdout;
}
}  // namespace

// Another reader's HEADERS.DAT names each message by its header's offset in hexadecimal: a
// removal moves the sections of the messages behind the removed one, drops the removed
// one's, and keeps everything else and the packet's other members as they were.
TEST_F(RemoveQueuedTest, HeadersDatMovesWithItsMessages) {
  // Headers at blocks 1, 3 and 6: offsets 80, 180 and 300.
  const std::string headers =
      "; made by another reader\r\n"
      "[80]\r\nSubject: the first message's long subject\r\n\r\n"
      "[180]\r\nSubject: the second one, removed\r\nTo: somebody\r\n\r\n"
      "[300]\r\nSubject: the third one's long subject\r\n\r\n"
      "[9999]\r\nSubject: no message starts here\r\n";
  WriteFile("HEADERS.DAT", headers);
  WriteFile("README.TXT", "kept\n");
  ASSERT_EQ(std::system("zip -q ZRK.REP ZRK.MSG HEADERS.DAT README.TXT"), 0);
  std::filesystem::remove("HEADERS.DAT");
  ASSERT_TRUE(Ok(RemoveQueuedMessage("ZRK", 2, Messages[1])));
  EXPECT_EQ(Member("HEADERS.DAT"),
            "; made by another reader\r\n"
            "[80]\r\nSubject: the first message's long subject\r\n\r\n"
            "[180]\r\nSubject: the third one's long subject\r\n\r\n"
            "[9999]\r\nSubject: no message starts here\r\n");
  EXPECT_EQ(Member("README.TXT"), "kept\n");
  EXPECT_EQ(Member("ZRK.MSG"), ReplyWithout(Bytes, Split(Bytes), 1));
  EXPECT_FALSE(std::filesystem::exists("HEADERS.DAT")) << "nothing is left beside the packet";
}

// A send that replaces: the new message is written, and the close packs it with the old
// one taken out, once.
TEST_F(RemoveQueuedTest, ASendThatReplacesPacksOnce) {
  Pack();
  ASSERT_TRUE(Ok(OpenReplyPacket("ZRK")));
  ASSERT_TRUE(WriteMsgHeader("T", "F", "S", " ", 10, 7, "03-05-24", "09:07", std::string(12, ' '), 0, false, false));
  const std::string body = "new text" + std::string(120, ' ');
  ASSERT_TRUE(WriteMsgBody(body.data(), 10));
  mkdir("log", 0755);
  WriteScript("log/zip", "echo zip >> " + Dir + "/calls; exec /usr/bin/zip \"$@\"");
  WriteScript("log/unzip", "echo unzip >> " + Dir + "/calls; exec /usr/bin/unzip \"$@\"");
  PutFirstOnPath(Dir + "/log");
  InitArchiverSettings();
  TCloseNotes notes;
  ASSERT_TRUE(Ok(CloseReplyPacketWithout("ZRK", {{1, Messages[0]}}, &notes)));
  EXPECT_TRUE(notes.ReplyConfirmed);
  EXPECT_EQ(ReadFile("calls"), "zip\n");
  std::vector<TQueuedMessage> left;
  ASSERT_TRUE(Ok(ReadReplyMessages(ReadFile("ZRK.MSG"), "ZRK.MSG", &left)));
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0].Header + left[0].Text, Numbered(3, 'b', 1));
  EXPECT_EQ(left[1].Header + left[1].Text, Numbered(2, 'c', 2));
  EXPECT_EQ(left[2].Conference(), 7);
  EXPECT_EQ(left[2].Header[125], 3);
  EXPECT_EQ(PacketCopy(), ReadFile("ZRK.MSG"));
}

// A one-for-one replacement (a window opened from the queued message): the new message
// takes the old one's place, with one pack, and HEADERS.DAT follows the messages.
TEST_F(RemoveQueuedTest, AReplacementInPlaceTakesTheOldMessagesPlace) {
  WriteFile("HEADERS.DAT",
            "[80]\r\nSubject: the first\r\n\r\n[180]\r\nSubject: the second, replaced\r\n\r\n"
            "[300]\r\nSubject: the third\r\n");
  ASSERT_EQ(std::system("zip -q ZRK.REP ZRK.MSG HEADERS.DAT"), 0);
  std::filesystem::remove("HEADERS.DAT");
  ASSERT_TRUE(Ok(OpenReplyPacket("ZRK")));
  ASSERT_TRUE(WriteMsgHeader("T", "F", "S", " ", 10, 7, "03-05-24", "09:07", std::string(12, ' '), 0, false, false));
  const std::string body = "new text" + std::string(120, ' ');
  ASSERT_TRUE(WriteMsgBody(body.data(), 10));
  TCloseNotes notes;
  ASSERT_TRUE(Ok(CloseReplyPacketWithout("ZRK", {{2, Messages[1], true}}, &notes)));
  std::vector<TQueuedMessage> left;
  ASSERT_TRUE(Ok(ReadReplyMessages(ReadFile("ZRK.MSG"), "ZRK.MSG", &left)));
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0].Header + left[0].Text, Messages[0]);
  EXPECT_EQ(left[1].Conference(), 7) << "the new message in the second place";
  EXPECT_EQ(left[1].Header[125], 2);
  EXPECT_EQ(left[2].Header + left[2].Text, Numbered(2, 'c', 3));
  EXPECT_EQ(PacketCopy(), ReadFile("ZRK.MSG"));
  // The first at 80, the new one at 180 (no section), the third moved to 280.
  EXPECT_EQ(Member("HEADERS.DAT"), "[80]\r\nSubject: the first\r\n\r\n[280]\r\nSubject: the third\r\n");
}
