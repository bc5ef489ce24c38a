// What a reply file holds, read as the send reads it, and the listing of a packet's queue.
#include "qwk/record/queue.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>


#include "support/results.h"
#include "qwk/record/message_fields.h"
#include "qwk/archive/pack_record.h"
#include "qwk/queue/queue_list.h"
#include "qwk/queue/queue_search.h"
#include "qwk/tools/run_tool.h"
#include "qwk_fixture.h"

namespace {
using namespace qwk_test;

// A message as the program writes it: a header and Body padded to whole blocks.
std::string Upload(const std::string& body, const std::string& subject = "##Korla Conf List Update", uint16_t conf = 90) {
  char h[QwkBlockSize];
  // The body length is cut to 16 bits here, so a body of 65536 bytes or more gets a wrong block
  // count; such a test must correct the header itself.
  BuildMsgHeader(h, "QUENDRAVIK @ 555 014-7200", "Ann Example", subject, " ", static_cast<uint16_t>(body.size()), conf,
                 "03-05-24", "09:07", std::string(12, ' '), 0, false, false, 1);
  // Rounds up to whole blocks: 33 bytes become 128, 130 become 256, and an empty body stays at 0.
  size_t padded = (body.size() + QwkBlockSize - 1) / QwkBlockSize * QwkBlockSize;
  return std::string(h, QwkBlockSize) + body + std::string(padded - body.size(), ' ');
}

// Block 0 of a reply file, which carries the board's id. Messages start at block 1.
const std::string Block0 = Block("ZRK");

// Three readers get the same bytes: ReadReplyFile, which keeps all messages, WalkReplyFile, which
// shows them one at a time, and OpenReplyFile, which the send uses. They must agree on what is
// damaged and give the same reason, or a listing could accept a file that the send refuses.
TEST_F(TQwkDirTest, WalkAgreesWithTheSend) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    // A block count includes the header's own block. With counts 3 and 5 the messages fill blocks
    // 1 to 3 and 4 to 8; a file shorter than a block, or a part-block after the last message,
    // counts as no message and no damage.
    long Count;  // -1: damaged
    const char* Why = "";
  } cases[] = {
      {"empty", "", 0},
      {"shorter than a block", std::string(100, 'x'), 0},
      {"packet block alone", Block0, 0},
      {"counts 3 and 5", Block0 + Message(3) + Message(5), 2},
      {"count aligned right", Block0 + HeaderWithCount("     2") + Block("t"), 1},
      {"part-block at the end", Block0 + Message(2) + "tail", 1},
      {"count not a number", Block0 + HeaderWithCount("ab    "), -1, "message 1 at block 1 has no readable block count"},
      {"count 0", Block0 + Message(3) + HeaderWithCount("0"), -1, "message 2 at block 4 has block count 0"},
      {"count past the end", Block0 + Message(2) + HeaderWithCount("9"), -1, "message 2 at block 3 has block count 9"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile("ZRK.MSG", c.Bytes);
    std::vector<TQueuedMessage> messages;
    const TResult ok = ReadReplyFile("ZRK.MSG", &messages);
    const std::string why = ok.Reason();
    EXPECT_EQ(static_cast<bool>(ok), c.Count >= 0) << why;
    if (ok) {
      EXPECT_EQ(static_cast<long>(messages.size()), c.Count);
    }
    // The walk that holds one message at a time agrees, and visits nothing in a damaged file.
    long visited = 0;
    // The visitor returns true each time, so only damage can end this walk.
    const TResult walked = WalkReplyFile("ZRK.MSG", [&](const TMessageSummary&) { return ++visited > 0; });
    EXPECT_EQ(static_cast<bool>(walked), static_cast<bool>(ok));
    // In the "count 0" case message 1 is sound, yet it is not visited either: the whole file is
    // checked before the first visit.
    EXPECT_EQ(visited, ok ? c.Count : 0);
    if (!walked) {
      EXPECT_EQ(walked.Reason(), why);
    }
    if (ok) {
      EXPECT_EQ(messages.size(), static_cast<size_t>(c.Count));
    } else {
      EXPECT_NE(why.find(c.Why), std::string::npos) << why;
    }
    // The send opens the same files and refuses the same ones, for the same reason.
    const TResult opened = OpenReplyFile("ZRK");
    EXPECT_EQ(static_cast<bool>(opened), static_cast<bool>(ok));
    if (opened) {
      // Closed again, so that the next case can write and open ZRK.MSG anew.
      EXPECT_TRUE(Ok(CloseReplyFile()));
    } else {
      EXPECT_EQ(opened.Reason(), why);
    }
  }
  WriteFile("ZRK.MSG", Block0 + Message(3) + Message(5));
  std::vector<TQueuedMessage> messages;
  ASSERT_TRUE(ReadReplyFile("ZRK.MSG", &messages));
  EXPECT_EQ(messages[1].Number, 2u);
  // Message 1 takes blocks 1 to 3, so message 2 starts at block 4. Its count of 5 includes the
  // header, which leaves 4 blocks of text.
  EXPECT_EQ(messages[1].Block, 4u);
  EXPECT_EQ(messages[1].Text.size(), 4 * QwkBlockSize);
}

TEST_F(TQwkDirTest, MessageFieldsAndBody) {
  std::vector<TQueuedMessage> m;
  ASSERT_TRUE(ReadReplyMessages(Block0 + Upload("First line \xE3second \xE3", "Subj", 1234), "ZRK.MSG", &m));
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].To(), "QUENDRAVIK @ 555 014-7200");
  EXPECT_EQ(m[0].From(), "Ann Example");
  EXPECT_EQ(m[0].Subject(), "Subj");
  EXPECT_EQ(m[0].Conference(), 1234);
  // Body drops the padding but keeps the line-end bytes, the last one too; FirstLine stops at the
  // first of them and drops the blank before it.
  EXPECT_EQ(m[0].Body(), "First line \xE3second \xE3");
  EXPECT_EQ(m[0].FirstLine(), "First line");
  EXPECT_EQ(MessageDateTime(m[0]), "03-05-24 09:07");
  EXPECT_EQ(PublicText(m[0]), "public");
  // The same vector is passed again: each read replaces its contents, so m[0] is the new message.
  ASSERT_TRUE(ReadReplyMessages(Block0 + Upload("no line end"), "ZRK.MSG", &m));
  EXPECT_EQ(m[0].FirstLine(), "no line end");
  for (char status : {'*', '+'}) {
    std::string bytes = Block0 + Upload("private");
    // Block0 fills bytes 0 to 127, so this is the first byte of the message header, its status.
    // Both '*' and '+' mean private.
    bytes[QwkBlockSize] = status;
    ASSERT_TRUE(ReadReplyMessages(bytes, "ZRK.MSG", &m));
    EXPECT_EQ(PublicText(m[0]), "private") << status;
  }
}

// Runs listings and keeps their output and errors in Out and Err, which List empties first, so a
// test sees the last call alone. Pack and Zip build the packets with the real zip.
struct QueueListTest : TQwkDirTest {
  std::string Out, Err;
  int List(const std::string& path, TShowBytes show = nullptr) {
    Out.clear();
    Err.clear();
    return ListQueue(path, Out, Err, show);
  }
  // Packs Reply as ZRK.MSG into Packet with zip, as the send does.
  void Pack(const std::string& packet, const std::string& reply) { Zip(packet, {{"ZRK.MSG", reply}}); }
  // Zips the files (name, bytes) into Packet, each under its name.
  void Zip(const std::string& packet, const std::vector<std::pair<std::string, std::string>>& files) {
    std::filesystem::create_directory("src");
    // The -j stores each file without the src/ in front. zip adds to a packet that already exists,
    // so a test that wants a fresh one must remove it first.
    std::vector<std::string> args{"-j", packet};
    for (const auto& [name, bytes] : files) {
      WriteFile("src/" + name, bytes);
      args.push_back("src/" + name);
    }
    TToolOutput out;
    ASSERT_EQ(RunToolArgs(ArchiverSettings.PkzipPath, args, &out), 0) << out.Stderr;
  }
};

TEST_F(QueueListTest, PacketAndReplyFileListTheSame) {
  // The first body is 16 + 8 + 1 + 7 + 1 = 33 bytes. The second has 130 bytes and no line end, so
  // it runs into a second block and is listed whole, without its padding.
  const std::string reply = Block0 + Upload("#DBMAIL#KORMAIL# Upload \xE3#TEXT# \xE3") + Upload(std::string(130, 'x'));
  Pack("zrk.rep", reply);
  WriteFile("zrk.msg", reply);
  const std::string want =
      "#1  conference 90  body 33 bytes\n"
      "    To:      QUENDRAVIK @ 555 014-7200\n"
      "    Subject: ##Korla Conf List Update\n"
      "    From:    Ann Example\n"
      "    Date:    03-05-24 09:07, public\n"
      "    Text:    #DBMAIL#KORMAIL# Upload\n"
      "#2  conference 90  body 130 bytes\n"
      "    To:      QUENDRAVIK @ 555 014-7200\n"
      "    Subject: ##Korla Conf List Update\n"
      "    From:    Ann Example\n"
      "    Date:    03-05-24 09:07, public\n"
      "    Text:    " + std::string(130, 'x') + "\n";
  // Asked for in upper case, found in any case, and reported under the name it has on the disk.
  EXPECT_EQ(List("ZRK.REP"), 0) << Err;
  EXPECT_EQ(Out, want + "2 messages in zrk.rep\n");
  EXPECT_EQ(Err, "");
  EXPECT_EQ(List("ZRK.MSG"), 0) << Err;
  EXPECT_EQ(Out, want + "2 messages in zrk.msg\n");
  // The board's packet beside it names the conference.
  std::filesystem::create_directory("board");
  // The eleventh line, "0", announces one conference, which is 90 MODERATORS.
  WriteFile("board/CONTROL.DAT", "Q\r\nC\r\nP\r\nS\r\n1,ZRK\r\nD\r\nU\r\n\r\n0\r\n2\r\n0\r\n90\r\nMODERATORS\r\n");
  TToolOutput zipped;
  ASSERT_EQ(RunToolArgs(ArchiverSettings.PkzipPath, {"-j", "ZRK.QWK", "board/CONTROL.DAT"}, &zipped), 0);
  EXPECT_EQ(List("ZRK.REP"), 0) << Err;
  EXPECT_EQ(Out.substr(0, Out.find('\n')), "#1  conference 90 (MODERATORS)  body 33 bytes");
  // A board packet that cannot be read costs only the conference name: the listing still returns 0
  // and warns in Err. The damaged file stays for the listings below, which therefore show the bare
  // number, as in want.
  WriteFile("ZRK.QWK", "damaged");
  EXPECT_EQ(List("ZRK.REP"), 0) << Err;
  EXPECT_EQ(Out.substr(0, Out.find('\n')), "#1  conference 90  body 33 bytes");
  EXPECT_EQ(Err.rfind("kormail: warning: ZRK.QWK: unzip ended with exit code 9", 0), 0u) << Err;
  // Kept copies are told apart by their first bytes.
  std::filesystem::copy_file("zrk.rep", "ZRK.REP.1");
  std::filesystem::copy_file("zrk.msg", "ZRK.MSG.1");
  EXPECT_EQ(List("ZRK.REP.1"), 0) << Err;
  EXPECT_EQ(Out, want + "2 messages in ZRK.REP.1\n");
  EXPECT_EQ(List("ZRK.MSG.1"), 0) << Err;
  EXPECT_EQ(Out, want + "2 messages in ZRK.MSG.1\n");
  EXPECT_EQ(List(Dir + "/zrk.REP"), 0) << Err;
  // Takes the last line of Out: the search starts before the final newline and finds the one that
  // ends the line above.
  EXPECT_EQ(Out.substr(Out.rfind('\n', Out.size() - 2) + 1), "2 messages in " + Dir + "/zrk.rep\n");
}

// Each failure returns 1, leaves Out empty and puts the reason in Err.
TEST_F(QueueListTest, FailuresSayWhatAndWhere) {
  struct TCase {
    const char* Name;
    std::function<void()> Make;
    // Why is compared as a prefix of Err, so it may stop where details such as the order of member
    // names follow.
    std::string Path, Why;
  } cases[] = {
      {"damaged packet", [&] { Pack("ZRK.REP", Block0 + Message(3) + HeaderWithCount("0")); }, "ZRK.REP",
       "kormail: ZRK.REP: ZRK.MSG is damaged: message 2 at block 4 has block count 0\n"},
      {"damaged reply file", [] { WriteFile("ZRK.MSG", Block0 + HeaderWithCount("x")); }, "ZRK.MSG",
       "kormail: ZRK.MSG is damaged: message 1 at block 1 has no readable block count (\"x\")\n"},
      {"not an archive", [] { WriteFile("ZRK.REP", "not a zip"); }, "ZRK.REP",
       "kormail: ZRK.REP cannot be read as a ZIP archive"},
      {"no reply file in it", [&] { Zip("ABC.REP", {{"NOTES.TXT", "notes"}}); }, "ABC.REP",
       "kormail: ABC.REP holds no reply file (no member named NAME.MSG)\n"},
      {"two reply files in it", [&] { Zip("ABC.REP", {{"ZRK.MSG", Block0}, {"ABC.MSG", Block0}}); }, "ABC.REP",
       "kormail: ABC.REP holds more than one reply file ("},
      {"a six-byte text", [] { WriteFile("ZRK.MSG", "hello\n"); }, "ZRK.MSG",
       "kormail: ZRK.MSG is no QWK reply file: it is 6 bytes long, shorter than the 128 bytes of its first block\n"},
      {"a six-byte member", [&] { Pack("ZRK.REP", "hello\n"); }, "ZRK.REP",
       "kormail: ZRK.REP: ZRK.MSG is no QWK reply file: it is 6 bytes long"},
      {"missing", [] {}, "ZRK.REP", "kormail: ZRK.REP: no such file\n"},
      {"directory", [] { std::filesystem::create_directory("ZRK.REP"); }, "ZRK.REP",
       "kormail: ZRK.REP is not a regular file\n"},
  };
  // The scratch directories of the unpack go to TMPDIR and are removed on every path.
  const char* oldTmp = getenv("TMPDIR");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = oldTmp ? oldTmp : "";
  std::filesystem::create_directory(Dir + "/tmp");
  setenv("TMPDIR", (Dir + "/tmp").c_str(), 1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears what any case may have made. remove_all is needed as ZRK.REP is a directory in one
    // case, and an old archive would keep its members when zip runs again.
    for (const char* f : {"ZRK.REP", "ZRK.MSG", "ABC.REP", "src"}) std::filesystem::remove_all(f);
    c.Make();
    EXPECT_EQ(List(c.Path), 1);
    EXPECT_EQ(Out, "");
    EXPECT_EQ(Err.substr(0, c.Why.size()), c.Why);
  }
  EXPECT_TRUE(std::filesystem::is_empty(Dir + "/tmp"));
  // An unset TMPDIR is unset again, not set to an empty string.
  if (oldTmp) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

TEST_F(QueueListTest, PacketUnderAnyNameAndDisagreeingConferences) {
  // A packet renamed on upload, whose reply file is ZRK.MSG, and one whose names are in
  // lower case: the member is found in the archive's directory.
  std::string reply = Block0 + Upload("first \xE3") + Upload("second \xE3", "##Korla Conf List Update", 12);
  // Block 0, then the first message with one header and one text block, put the second header at
  // block 3; the 1 skips its status byte. The listing goes by the number in bytes and shows the
  // text field only because the two differ.
  reply.replace(QwkBlockSize * 3 + 1, 2, "90");  // the second header's text field says 90, its bytes 12
  Pack("uploaded.REP", reply);
  Zip("zrk.rep", {{"zrk.msg", reply}});
  for (const char* packet : {"uploaded.REP", "zrk.rep"}) {
    SCOPED_TRACE(packet);
    ASSERT_EQ(List(packet), 0) << Err;
    EXPECT_NE(Out.find("#1  conference 90  body"), std::string::npos) << Out;
    EXPECT_NE(Out.find("#2  conference 12 (header text: \"90\")  body"), std::string::npos) << Out;
    EXPECT_NE(Out.find("2 messages in " + std::string(packet) + "\n"), std::string::npos) << Out;
  }
}

// The pack record describes the bytes of ZRK.MSG that last went into a packet. If the file still
// begins with those bytes and they end at a message boundary, the messages inside them count as
// packed and the later ones do not; otherwise the record proves nothing.
TEST_F(QueueListTest, WithoutAPacketTheReplyFileSaysWhatIsNotYetPacked) {
  const std::string one = Block0 + Upload("first \xE3");
  const std::string two = one + Upload("second \xE3");
  struct TCase {
    const char* Name;
    std::string Reply;
    std::optional<TMemberRecord> Record;
    std::string Tail;
    // Empty means that the number is unknown, which is not the same as 0, a valid record that
    // covers no message.
    std::optional<uint32_t> Packed;
  } cases[] = {
      {"all packed", two, RecordOf(two),
       "2 messages in ZRK.MSG, all of them in a packet already (ZRK.REP is gone, most likely uploaded)\n", 2},
      {"the second never packed", two, RecordOf(one), "2 messages in ZRK.MSG, not yet in a packet: #2\n", 1},
      {"none packed", two, RecordOf(Block0), "2 messages in ZRK.MSG, not yet in a packet: #1, #2\n", 0},
      {"no record", two, std::nullopt,
       "2 messages in ZRK.MSG; no record shows that any of them went into a packet (ZRK.REP is missing)\n", {}},
      {"a record of other bytes", one, RecordOf(Block0 + Upload("other \xE3")),
       "1 message in ZRK.MSG; no record shows that any of them went into a packet (ZRK.REP is missing)\n", {}},
      {"a record ending inside a message", two, RecordOf(two.substr(0, 2 * QwkBlockSize)),
       "2 messages in ZRK.MSG; no record shows that any of them went into a packet (ZRK.REP is missing)\n", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile("ZRK.MSG", c.Reply);
    // Removes the record of the case before, which a case without one would otherwise read.
    std::filesystem::remove("ZRK.PKD");
    if (c.Record) {
      ASSERT_TRUE(WritePackRecord("ZRK", *c.Record));
    }
    Out.clear();
    Err.clear();
    ASSERT_EQ(ListQueueOf("ZRK", Out, Err), 0) << Err;
    EXPECT_EQ(Out.substr(Out.rfind('\n', Out.size() - 2) + 1), c.Tail);
    EXPECT_EQ(PackedMessageCount("ZRK"), c.Packed);
  }
  // With a packet, the packet is listed.
  Pack("ZRK.REP", one);
  // ZRK.MSG still holds two messages from the last case while the packet has one, so the count of
  // 1 shows that the packet was read.
  Out.clear();
  ASSERT_EQ(ListQueueOf("ZRK", Out, Err), 0) << Err;
  EXPECT_NE(Out.find("1 message in ZRK.REP\n"), std::string::npos) << Out;
}

TEST_F(QueueListTest, ALongTextIsReadOnlyAtItsStartAndEnd) {
  // A text of 300 000 bytes without a line end, then one whose first line ends early; the
  // pad behind each is not counted.
  const std::string longBody = std::string(299999, 'y') + "z";
  std::string big = Upload(longBody);  // its header counts blocks past 16 bits of length
  std::string count = std::to_string(big.size() / QwkBlockSize);
  // Writes the true count into the 6 bytes at offset 116, left-aligned and filled with blanks.
  // 300000 bytes need 2344 blocks, and the header makes it 2345.
  big.replace(116, 6, count + std::string(6 - count.size(), ' '));
  WriteFile("ZRK.MSG", Block0 + big + Upload("short \xE3" + std::string(5000, 'w')));
  std::vector<TMessageSummary> seen;
  ASSERT_TRUE(WalkReplyFile("ZRK.MSG", [&](const TMessageSummary& m) {
    seen.push_back(m);
    return true;
  }));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].BodySize, longBody.size());
  // The text has no line end within MaxHead bytes, so the head is cut there, and the listing marks
  // this with "..." below.
  EXPECT_TRUE(seen[0].HeadCut);
  EXPECT_EQ(seen[0].Head.Text.size(), TMessageSummary::MaxHead);
  // 7 bytes up to and including the line end, then 5000.
  EXPECT_EQ(seen[1].BodySize, 5007u);
  // Block 0, then the 2345 blocks of the first message, so the second starts at block 2346.
  EXPECT_EQ(seen[1].Head.Block, 1 + (1 + (longBody.size() + 127) / 128));
  ASSERT_EQ(List("ZRK.MSG"), 0) << Err;
  EXPECT_NE(Out.find("#1  conference 90  body 300000 bytes\n"), std::string::npos);
  EXPECT_NE(Out.find("    Text:    " + std::string(TMessageSummary::MaxHead, 'y') + "...\n"), std::string::npos);
  EXPECT_NE(Out.find("    Text:    short\n"), std::string::npos);

  // Visit and Stop end the walk.
  int visits = 0;
  // Visit returns false at the first message, which ends the walk and makes its result false
  // although the file is sound.
  EXPECT_FALSE(WalkReplyFile("ZRK.MSG", [&](const TMessageSummary&) { return ++visits < 1; }));
  EXPECT_EQ(visits, 1);
  // A Stop that returns true has the same effect, even with a visitor that would go on.
  EXPECT_FALSE(WalkReplyFile("ZRK.MSG", [&](const TMessageSummary&) { return true; }, [] { return true; }));
}

TEST_F(QueueListTest, AFailedWriteEndsTheListing) {
  WriteFile("ZRK.MSG", Block0 + Upload("one") + Upload("two"));
  int writes = 0;
  std::string err;
  // The writer refuses its first piece. The listing then returns 1 and does not call it again,
  // though a second message waits.
  EXPECT_EQ(ListQueue("ZRK.MSG", [&](std::string_view) { return ++writes < 1; }, err), 1);
  EXPECT_EQ(writes, 1);
}

TEST_F(QueueListTest, BytesAreShownThroughTheConverterControlsNever) {
  WriteFile("ZRK.MSG", Block0 + Upload("caf\x82 \x1B[2J \xE3", "Caf\x82"));
  // The converter passes the escape byte through unchanged, so the "?" expected below comes from
  // the listing itself. 0x82 becomes the two UTF-8 bytes of an e with an acute accent.
  EXPECT_EQ(List("ZRK.MSG", [](std::string_view s) {
              std::string r;
              for (char c : s) r += c == '\x82' ? std::string("\xC3\xA9") : std::string(1, c);
              return r;
            }),
            0);
  EXPECT_NE(Out.find("Subject: Caf\xC3\xA9\n"), std::string::npos) << Out;
  EXPECT_NE(Out.find("Text:    caf\xC3\xA9 ?[2J\n"), std::string::npos) << Out;
}

// The search keeps only what it is asked for, reads the packet's copy with no unzip (none is
// on PATH here) and no scratch directory, and reads the local file in its place when that
// holds the packet's messages and more.
TEST_F(QueueListTest, SearchKeepsWhatItIsAskedForWithoutUnzip) {
  // The literal is split after \xE3 because the e of "end" is a hex digit and would be read as
  // part of the escape.
  const std::string a = Upload("first", "A", 90), b = Upload(std::string(5000, 'b') + "\xE3" "end", "B", 91),
                    c = Upload("third", "C", 90), d = Upload("kept", "D", 90);
  Pack("ZRK.REP", Block0 + a + b + c);
  std::filesystem::remove_all("src");
  mkdir("empty", 0755);
  PutFirstOnPath(Dir + "/empty");
  // The search path is now this empty directory alone, so no program can be found by its name.
  setenv("PATH", (Dir + "/empty").c_str(), 1);
  std::vector<TQueuedMessage> kept;
  std::string source;
  const auto conference90 = [](const TQueuedMessage& m) { return m.Conference() == 90; };
  const auto longOne = [](const TQueuedMessage& m) { return m.Conference() == 91; };
  struct {
    const char* Name;
    std::string Local;  // "" for none
    // Chooses the messages that go into kept, whole with header and text; the others are dropped.
    std::function<bool(const TQueuedMessage&)> Keep;
    // The local file is read only if it begins with all the packet's messages and has more: with d
    // added it is used, with the same three the packet is, and with d alone it does not match, so
    // the packet is read again.
    std::vector<std::string> Want;
    const char* Source;
  } cases[] = {
      {"the packet alone", "", conference90, {a, c}, "ZRK.REP"},
      {"a long text kept whole", "", longOne, {b}, "ZRK.REP"},
      {"the packet's copy beside it", Block0 + a + b + c, conference90, {a, c}, "ZRK.REP"},
      {"a local file with one more", Block0 + a + b + c + d, conference90, {a, c, d}, "ZRK.MSG"},
      {"a local file that differs", Block0 + d, conference90, {a, c}, "ZRK.REP"},
  };
  for (const auto& t : cases) {
    std::filesystem::remove("ZRK.MSG");
    if (!t.Local.empty()) WriteFile("ZRK.MSG", t.Local);
    ASSERT_TRUE(Ok(SearchQueue("ZRK", t.Keep, &kept, &source))) << t.Name;
    EXPECT_EQ(source, t.Source) << t.Name;
    std::vector<std::string> got;
    for (const TQueuedMessage& m : kept) got.push_back(m.Header + m.Text);
    EXPECT_EQ(got.size(), t.Want.size()) << t.Name;
    // Compared inside EXPECT_TRUE, so a failure does not print kilobytes of message text; the size
    // check above gives the first hint.
    EXPECT_TRUE(got == t.Want) << t.Name;
  }
  for (const auto& e : std::filesystem::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find("kormail"), std::string::npos) << e.path();

  // A damaged copy is told, naming the message.
  std::string broken = Block0 + a + b;
  // Skips block 0 and message a to reach the count field of message b. b has 5004 bytes of text,
  // so 40 blocks and a header make 41; a count of 99 points past the end of the file.
  broken.replace(QwkBlockSize + a.size() + 116, 6, "99    ");
  std::filesystem::remove("ZRK.REP");
  std::filesystem::remove("ZRK.MSG");
  // The old search path comes back before Pack runs zip again.
  setenv("PATH", OldPath.c_str(), 1);
  Pack("ZRK.REP", broken);
  const TResult failed = SearchQueue("ZRK", conference90, &kept, &source);
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.Reason().find("message 2 of the copy in ZRK.REP"), std::string::npos) << failed.Reason();
}

// The copy a listing takes out of a packet is gone as soon as it is open, and the directory
// of a listing that was killed (its recorded owner no longer runs) goes at the next one; a
// directory without an owner, or whose owner runs, stays.
TEST_F(QueueListTest, AKilledListingsCopyGoesAtTheNextListing) {
  Pack("ZRK.REP", Block0 + Upload("first"));
  mkdir("tmp", 0755);
  setenv("TMPDIR", (Dir + "/tmp").c_str(), 1);
  // The child ends at once and is waited for, which yields a process number whose owner no longer
  // runs. _exit keeps the child from running the test program's exit handlers.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  for (const auto& [dir, owner] : std::vector<std::pair<std::string, std::string>>{
           {"tmp/kormail-list-dead01", std::to_string(gone)},
           {"tmp/kormail-list-alive1", std::to_string(getpid())},
           {"tmp/kormail-list-noownr", ""}}) {
    mkdir(dir.c_str(), 0700);
    WriteFile(dir + "/ZRK.MSG", "copy");
    // The third directory gets no .owner file at all, so nothing shows that its listing has ended
    // and it must stay.
    if (!owner.empty()) WriteFile(dir + "/.owner", owner + "\n");
  }
  EXPECT_EQ(List("ZRK.REP"), 0) << Err;
  unsetenv("TMPDIR");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator("tmp")) left.push_back(e.path().filename().string());
  // A directory is read in no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  // Besides dead01, the directory that this listing made for itself must be gone as well.
  EXPECT_EQ(left, (std::vector<std::string>{"kormail-list-alive1", "kormail-list-noownr"}));
}

}  // namespace
