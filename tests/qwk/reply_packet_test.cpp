// Packet tests with the real Info-ZIP zip and unzip, and with failing fakes put first on PATH.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/results.h"
#include "qwk/record/reply_file.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/tools/run_tool.h"
#include "qwk_fixture.h"

namespace {
using namespace qwk_test;

const std::string Blanks12(12, ' ');

// One send as the mailer does it: open the packet, header, body, close and pack.
TResult Send(std::string_view qwkName, const std::string& body) {
  // Only a failed opening returns here. What goes wrong in the two writers is reported by
  // CloseReplyPacket, which then packs nothing.
  if (TResult opened = OpenReplyPacket(qwkName); !opened) return opened;
  // The body writer copies whole blocks, so the buffer is made long enough for any length.
  std::string padded = body + std::string(127, ' ');
  (void)WriteMsgHeader("QUENDRAVIK @ 555 014-7200", "Ann Example", "##Korla Conf List Update", " ",
                 static_cast<uint16_t>(body.size()), 90, "03-05-24", "09:07", Blanks12, 0, false, false);
  (void)WriteMsgBody(padded.data(), static_cast<uint16_t>(body.size()));
  return CloseReplyPacket(qwkName);
}

std::vector<std::string> Members(const std::string& packet) {
  TToolOutput out;
  // Lists the member names alone, one to a line. The full path keeps a fake unzip on PATH out of
  // the checks.
  EXPECT_EQ(RunTool("/usr/bin/unzip", " -Z1 " + packet, &out), 0) << out.FirstLine();
  std::vector<std::string> names;
  size_t start = 0;
  while (start < out.Stdout.size()) {
    size_t end = out.Stdout.find('\n', start);
    names.push_back(out.Stdout.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string MemberBytes(const std::string& packet, const std::string& member) {
  TToolOutput out;
  // With -p the member's bytes go to standard output with no messages mixed in.
  EXPECT_EQ(RunTool("/usr/bin/unzip", " -p " + packet + " " + member, &out), 0) << out.FirstLine();
  return out.Stdout;
}

// The bodies of the messages of a reply file (text before the pad blanks), in order.
std::vector<std::string> Bodies(const std::string& file) {
  std::vector<std::string> bodies;
  size_t at = QwkBlockSize;
  while (at + QwkBlockSize <= file.size()) {
    // The number ends at the blanks that fill the field. It includes the header, so the text has
    // one block less.
    size_t blocks = std::stoul(file.substr(at + 116, 6));
    std::string text = file.substr(at + QwkBlockSize, (blocks - 1) * QwkBlockSize);
    // For a body of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased and an empty body is left.
    text.erase(text.find_last_not_of(' ') + 1);
    bodies.push_back(text);
    at += blocks * QwkBlockSize;
  }
  return bodies;
}

using TBodies = std::vector<std::string>;

class ReplyPacketTest : public TQwkDirTest {
 protected:
  void SetUp() override {
    // The base class looks the archivers up, so it has to run before the two checks. A failed
    // check here keeps the test body from running.
    TQwkDirTest::SetUp();
    ASSERT_FALSE(ArchiverSettings.PkzipPath.empty()) << "zip is needed for these tests";
    ASSERT_FALSE(ArchiverSettings.PkunzipPath.empty()) << "unzip is needed for these tests";
  }
  // A fake tool first on PATH that says something and ends with exit code 12.
  void FailingFake(const char* tool) {
    mkdir("fake", 0755);
    // The script first leaves a marker file, which shows whether the tool was run at all. It then
    // writes to both outputs, so that the tests can tell which one a failure reason quotes. The
    // marker has a full path and does not depend on the directory the tool runs in.
    WriteScript("fake/" + std::string(tool), ": > '" + Dir + "/fake/" + tool + ".ran'; echo 'starting up'; echo '" +
                                                 std::string(tool) + " error: fake failure' >&2; echo more >&2; exit 12");
    // The tool paths are kept from the last lookup, so the fake takes effect only through the new
    // lookup made here.
    PutFirstOnPath(Dir + "/fake");
  }
  void RemoveFakes() {
    // PATH still names the directory, but with the fakes gone the lookup goes on to the real
    // tools.
    std::filesystem::remove_all("fake");
    InitArchiverSettings();
  }
  // A fake tool first on PATH running Body with the tool's arguments.
  void Fake(const char* tool, const std::string& body) {
    mkdir("fake", 0755);
    WriteScript("fake/" + std::string(tool), body);
    PutFirstOnPath(Dir + "/fake");
  }
  // Looks for scratch directories by their common prefix, directly in the current directory.
  static bool NoScratchLeft() {
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename().string().rfind(".kormail-", 0) == 0) return false;
    return true;
  }
};

TEST_F(ReplyPacketTest, NewPacketHoldsExactlyTheReplyFile) {
  ASSERT_TRUE(Ok(Send("ZRK", "first")));
  ASSERT_TRUE(Ok(Send("ZRK", "second")));
  EXPECT_EQ(Members("ZRK.REP"), TBodies{"ZRK.MSG"});
  std::string local = ReadFile("ZRK.MSG");
  EXPECT_EQ(MemberBytes("ZRK.REP", "ZRK.MSG"), local);
  EXPECT_EQ(Bodies(local), (TBodies{"first", "second"}));
  // The first message takes blocks 1 and 2, so the second header is block 3. Byte 125 is the low
  // byte of its ordinal.
  EXPECT_EQ(static_cast<unsigned char>(local[3 * 128 + 125]), 2);  // ordinal of the second
  EXPECT_TRUE(NoScratchLeft());
}

TEST_F(ReplyPacketTest, PacketCopyReplacesAnOlderLocalFile) {
  ASSERT_TRUE(Send("ZRK", "A"));
  std::string afterA = ReadFile("ZRK.MSG");
  ASSERT_TRUE(Send("ZRK", "B"));
  // The packet holds A and B. Each of these local files has fewer messages or none, and nothing
  // the packet lacks, so the packet's copy may take its place.
  struct TCase { const char* Name; std::string Local; } cases[] = {
      {"older copy", afterA}, {"block 0 only", Block("ZRK")}, {"short junk", "junk"}};
  std::string packet = ReadFile("ZRK.REP");
  for (const auto& c : cases) {
    // The send of the case before has added C to the packet, so both files are put back first.
    WriteFile("ZRK.REP", packet);
    WriteFile("ZRK.MSG", c.Local);
    ASSERT_TRUE(Ok(Send("ZRK", "C"))) << c.Name;
    EXPECT_EQ(Bodies(ReadFile("ZRK.MSG")), (TBodies{"A", "B", "C"})) << c.Name;
    EXPECT_EQ(MemberBytes("ZRK.REP", "ZRK.MSG"), ReadFile("ZRK.MSG")) << c.Name;
  }
}

TEST_F(ReplyPacketTest, RemovedPacketLeavesTheLocalFileToAppendTo) {
  ASSERT_TRUE(Send("ZRK", "A"));
  std::remove("ZRK.REP");
  ASSERT_TRUE(Send("ZRK", "B"));
  // Without a packet the local file is the only record of A, and the new packet has to be built
  // from it.
  EXPECT_EQ(Bodies(MemberBytes("ZRK.REP", "ZRK.MSG")), (TBodies{"A", "B"}));
}

TEST_F(ReplyPacketTest, DirectoryNamedLikeThePacketStopsTheSend) {
  const std::string local = Block("ZRK") + Message(2);
  WriteFile("ZRK.MSG", local);
  mkdir("ZRK.REP", 0755);
  const TResult failed = OpenReplyPacket("ZRK");
  EXPECT_FALSE(failed);
  // The directory is found at the opening, before the message is added to the local file.
  EXPECT_EQ(failed.Reason(), "ZRK.REP is a directory; it is left as it is, and nothing was written");
  EXPECT_EQ(ReadFile("ZRK.MSG"), local);
  EXPECT_FALSE(ReplyFile.IsOpen());
  EXPECT_TRUE(NoScratchLeft());
}

TEST_F(ReplyPacketTest, PacketWithoutTheReplyFileStopsTheSend) {
  WriteFile("OTHER.TXT", "x");
  ASSERT_EQ(RunTool(ArchiverSettings.PkzipPath, " ZRK.REP OTHER.TXT"), 0);
  // A packet without a reply file is not taken for an empty one: packing into it would mix the
  // reply with something unknown.
  const TResult failed = OpenReplyPacket("ZRK");
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.Reason(), "ZRK.REP holds no reply file (no member named NAME.MSG); nothing was written");
  EXPECT_FALSE(std::filesystem::exists("ZRK.MSG"));
}

TEST_F(ReplyPacketTest, FailingZipLosesNothingAcrossLaterSends) {
  ASSERT_TRUE(Send("ZRK", "A"));
  const std::string packet = ReadFile("ZRK.REP");
  FailingFake("zip");
  const TResult failed = Send("ZRK", "B");
  EXPECT_FALSE(failed);
  // The message is in the local file before zip runs, so only the packing has failed. The reason
  // joins the lines of standard error with blanks and leaves out the text from standard output.
  EXPECT_EQ(failed.Reason(), "zip ended with exit code 12: zip error: fake failure more; the message is kept in "
            "ZRK.MSG and goes into the packet with the next send");
  EXPECT_EQ(ReadFile("ZRK.REP"), packet);
  EXPECT_EQ(Bodies(ReadFile("ZRK.MSG")), (TBodies{"A", "B"}));

  EXPECT_FALSE(Send("ZRK", "C"));  // the packet's older copy must not replace the local file
  EXPECT_EQ(ReadFile("ZRK.REP"), packet);
  // The local file begins with the packet's only message and goes on from there, so it is the
  // newer of the two and is kept.
  EXPECT_EQ(Bodies(ReadFile("ZRK.MSG")), (TBodies{"A", "B", "C"}));

  RemoveFakes();
  // The first send that works takes along the messages whose packing failed.
  ASSERT_TRUE(Ok(Send("ZRK", "D")));
  std::string packed = MemberBytes("ZRK.REP", "ZRK.MSG");
  EXPECT_EQ(Bodies(packed), (TBodies{"A", "B", "C", "D"}));
  // Each message has one text block, so the headers are in blocks 1, 3, 5 and 7, and the ordinals
  // run from 1 to 4 without a gap.
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(static_cast<unsigned char>(packed[(1 + 2 * i) * 128 + 125]), i + 1);
}

TEST_F(ReplyPacketTest, FailingUnzipStopsTheSendBeforeAnythingIsWritten) {
  // Any local file other than the packet's exact copy needs unzip, and its failure stops the send.
  struct TCase {
    const char* Name;
    bool Local, Link;
    // Makes the local file out of the packet's copy. It is null where there is no local file, so
    // it is called only when Local is set.
    std::string (*Change)(std::string);
  } cases[] = {
      {"one byte differs", true, false, [](std::string s) { s.back() = 'x'; return s; }},
      {"one message shorter", true, false, [](std::string s) { return s.substr(0, s.size() - 2 * QwkBlockSize); }},
      {"one byte longer", true, false, [](std::string s) { return s + ' '; }},
      {"a link to an equal copy", true, true, [](std::string s) { return s; }},
      {"no local file", false, false, nullptr},
  };
  ASSERT_TRUE(Send("ZRK", "A"));
  ASSERT_TRUE(Send("ZRK", "B"));
  const std::string packet = ReadFile("ZRK.REP"), packed = ReadFile("ZRK.MSG");
  FailingFake("unzip");
  for (const TCase& c : cases) {
    // The three files are removed for each case: the link could not be made over an existing name,
    // and an old marker would hide that unzip was not run.
    std::remove("ZRK.MSG");
    std::remove("fake/unzip.ran");
    std::remove("copy.msg");
    std::string local;
    if (c.Local) local = c.Change(packed);
    // The bytes behind the link are equal, yet a link is not accepted as the packet's copy, so
    // unzip has to run here too.
    if (c.Link) {
      WriteFile("copy.msg", local);
      ASSERT_EQ(symlink("copy.msg", "ZRK.MSG"), 0);
    } else if (c.Local) {
      WriteFile("ZRK.MSG", local);
    }
    const TResult failed = OpenReplyPacket("ZRK");
    EXPECT_FALSE(failed) << c.Name;
    EXPECT_EQ(failed.Reason(), "unzip ended with exit code 12: unzip error: fake failure more") << c.Name;
    // Shows that the failure came from running unzip and not from an earlier check.
    EXPECT_TRUE(std::filesystem::exists("fake/unzip.ran")) << c.Name;
    EXPECT_FALSE(ReplyFile.IsOpen()) << c.Name;
    EXPECT_EQ(ReadFile("ZRK.REP"), packet) << c.Name;
    // The link itself must still be there, not a plain file in its place.
    EXPECT_EQ(std::filesystem::is_symlink("ZRK.MSG"), c.Link) << c.Name;
    EXPECT_EQ(std::filesystem::exists("ZRK.MSG"), c.Local) << c.Name;
    if (c.Local) {
      EXPECT_EQ(ReadFile("ZRK.MSG"), local) << c.Name;
    }
    EXPECT_TRUE(NoScratchLeft()) << c.Name;
  }
}

TEST_F(ReplyPacketTest, LocalFileEqualToThePacketCopyNeedsNoUnzip) {
  ASSERT_TRUE(Send("ZRK", "A"));
  FailingFake("unzip");
  mkdir(".kormail-unpack-abc123", 0755);  // left by a killed run
  WriteFile(".kormail-unpack-abc123/ZRK.MSG", "half");
  ASSERT_TRUE(Ok(Send("ZRK", "B")));
  // The fake would have failed the send and left its marker, so the packet's copy was recognised
  // without being unpacked. The leftover scratch directory, with its half-written file, is cleared
  // away on the same occasion.
  EXPECT_FALSE(std::filesystem::exists("fake/unzip.ran"));
  EXPECT_TRUE(NoScratchLeft());
  EXPECT_EQ(Bodies(ReadFile("ZRK.MSG")), (TBodies{"A", "B"}));
  EXPECT_EQ(MemberBytes("ZRK.REP", "ZRK.MSG"), ReadFile("ZRK.MSG"));

  // Under another spelling the local file takes the member's, so zip replaces that member.
  ASSERT_EQ(std::rename("ZRK.MSG", "zrk.msg"), 0);
  ASSERT_TRUE(Ok(Send("ZRK", "C")));
  EXPECT_FALSE(std::filesystem::exists("fake/unzip.ran"));
  EXPECT_FALSE(std::filesystem::exists("zrk.msg"));
  EXPECT_EQ(Members("ZRK.REP"), TBodies{"ZRK.MSG"});
  EXPECT_EQ(Bodies(MemberBytes("ZRK.REP", "ZRK.MSG")), (TBodies{"A", "B", "C"}));
}

TEST_F(ReplyPacketTest, ReplyFilesWithDifferentMessagesAreBothKept) {
  ASSERT_TRUE(Send("ZRK", "A"));
  ASSERT_TRUE(Send("ZRK", "B"));
  const std::string packet = ReadFile("ZRK.REP");
  // The first message agrees, the second says something else.
  std::string local = MemberBytes("ZRK.REP", "ZRK.MSG");
  // The second message has its header in block 3 and its text in block 4, so this turns its text
  // from B into Q. Now neither file begins with all the messages of the other, and picking one
  // would lose a message.
  local.replace(4 * QwkBlockSize, 1, "Q");
  WriteFile("ZRK.MSG", local);
  const TResult failed = OpenReplyPacket("ZRK");
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.Reason(),
            "ZRK.MSG and the copy in ZRK.REP hold different messages from #2 on: ZRK.MSG has #2 (conference 90: "
            "\"Q\"), ZRK.REP has #2 (conference 90: \"B\"). Both are left as they are and nothing was written. To "
            "keep the messages of ZRK.MSG, move ZRK.REP away; to keep those of ZRK.REP, move ZRK.MSG away; then send "
            "again.");
  EXPECT_EQ(ReadFile("ZRK.MSG"), local);
  EXPECT_EQ(ReadFile("ZRK.REP"), packet);
}

TEST_F(ReplyPacketTest, NoFailureNamesAScratchDirectory) {
  ASSERT_TRUE(Send("ZRK", "A"));
  // Tools that name the paths they were given, as zip and unzip do in their errors.
  for (const char* tool : {"zip", "unzip"}) {
    SCOPED_TRACE(tool);
    // The script repeats its arguments in the error, and these include the scratch path that must
    // not reach the user.
    Fake(tool, "echo \"" + std::string(tool) + " error: cannot use $*\" >&2; exit 15");
    // zip runs only when the packet is closed, so it takes a whole send to reach it, while unzip
    // already runs at the opening.
    const TResult failed = std::string(tool) == "zip" ? Send("ZRK", "B") : OpenReplyPacket("ZRK");
    // Ends an opening that succeeded, so that the state is free for the next round.
    if (ReplyFile.IsOpen()) {
      ASSERT_TRUE(Ok(CloseReplyFile()));
    }
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.Reason().find(std::string(tool) + " error: cannot use"), std::string::npos) << failed.Reason();
    EXPECT_EQ(failed.Reason().find(".kormail-"), std::string::npos) << failed.Reason();
    RemoveFakes();
  }
}

TEST_F(ReplyPacketTest, DamagedReplyFileIsKeptAsideForThePacketsCopy) {
  ASSERT_TRUE(Send("ZRK", "A"));
  ASSERT_TRUE(Send("ZRK", "B"));
  const std::string packet = ReadFile("ZRK.REP");
  const std::string copy = MemberBytes("ZRK.REP", "ZRK.MSG");
  // The new backup gets a number above the highest one in use, here 5 after 4, and the older
  // backup is not written over.
  WriteFile("ZRK.MSG.4", "an older backup");
  const std::string damaged = Block("ZRK") + HeaderWithCount("0");
  WriteFile("ZRK.MSG", damaged);
  std::string note;
  // Damage in the local file does not stop the send when the packet has a good copy. The note
  // tells the user where the damaged file went.
  ASSERT_TRUE(Ok(OpenReplyPacket("ZRK", &note)));
  // Closes the reply file without packing, so the packet can be compared byte for byte below.
  ASSERT_TRUE(Ok(CloseReplyFile()));
  EXPECT_EQ(note,
            "ZRK.MSG is damaged: message 1 at block 1 has block count 0. It is kept as ZRK.MSG.5, and the copy in "
            "ZRK.REP took its place.");
  EXPECT_EQ(ReadFile("ZRK.MSG.5"), damaged);
  EXPECT_EQ(ReadFile("ZRK.MSG"), copy);
  EXPECT_EQ(ReadFile("ZRK.REP"), packet);
}

TEST_F(ReplyPacketTest, LowerCasePacketIsUpdatedUnderItsOwnNames) {
  WriteFile("zrk.msg", Block("zrk") + Message(2, 'a'));
  ASSERT_EQ(RunTool(ArchiverSettings.PkzipPath, " zrk.rep  zrk.msg"), 0);
  // With the local file gone, the message has to come out of the packet, and its name with it.
  std::remove("zrk.msg");
  ASSERT_TRUE(Ok(Send("ZRK", "B")));
  // Packet and member keep the spelling they were found with. Upper-case names would leave a
  // second pair of files beside them.
  EXPECT_FALSE(std::filesystem::exists("ZRK.REP"));
  EXPECT_FALSE(std::filesystem::exists("ZRK.MSG"));
  EXPECT_EQ(Members("zrk.rep"), TBodies{"zrk.msg"});
  EXPECT_EQ(Bodies(MemberBytes("zrk.rep", "zrk.msg")).size(), 2u);

  // A local file spelled otherwise than the member moves to the member's spelling.
  std::rename("zrk.msg", "Zrk.Msg");
  ASSERT_TRUE(Ok(Send("ZRK", "C")));
  EXPECT_EQ(Members("zrk.rep"), TBodies{"zrk.msg"});
  EXPECT_FALSE(std::filesystem::exists("Zrk.Msg"));
  EXPECT_EQ(Bodies(MemberBytes("zrk.rep", "zrk.msg")).back(), "C");
}

TEST_F(ReplyPacketTest, PlantedToolsInTheCurrentDirectoryAreNotRun) {
  WriteScript("zip", "touch PLANTED; exit 0");
  WriteScript("unzip", "touch PLANTED; exit 0");
  // An empty entry in PATH means the current directory, as the dot does. The lookup has to pass
  // over both forms, or it would find the scripts planted here.
  setenv("PATH", ("::.:" + OldPath).c_str(), 1);
  InitArchiverSettings();
  ASSERT_TRUE(Ok(Send("ZRK", "A")));
  ASSERT_TRUE(Ok(Send("ZRK", "B")));
  EXPECT_FALSE(std::filesystem::exists("PLANTED"));
  EXPECT_EQ(Bodies(MemberBytes("ZRK.REP", "ZRK.MSG")), (TBodies{"A", "B"}));
}

TEST_F(ReplyPacketTest, UnsafeNamesAreRefusedBeforeAnyToolRuns) {
  mkdir("fake", 0755);
  WriteScript("fake/zip", "touch " + Dir + "/RAN");
  WriteScript("fake/unzip", "touch " + Dir + "/RAN");
  PutFirstOnPath(Dir + "/fake");
  // The names cover options, a path, a blank, the empty name, nine letters and a wildcard, each of
  // which could mislead a tool or name the wrong file.
  for (const char* name : {"-TT=cmd", "-", "../ZRK", "A B", "", "ABCDEFGHI", "Z*"}) {
    const TResult failed = OpenReplyPacket(name);
    EXPECT_FALSE(failed) << name;
    EXPECT_NE(failed.Reason().find("is not allowed"), std::string::npos) << name;
    // Unpacking and packing can be called on their own, so each has to check the name itself.
    EXPECT_FALSE(UnpackReply(name)) << name;
    EXPECT_FALSE(PackReply(name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists("RAN"));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(".")) left.push_back(e.path().filename());
  // Nothing but the fake tools is left: no reply file, no packet and no scratch directory.
  EXPECT_EQ(left, TBodies{"fake"});
}

TEST_F(ReplyPacketTest, MissingToolsStopTheSendBeforeAnythingIsWritten) {
  // An empty path is what a lookup that found nothing leaves. zip is needed only at the close, but
  // it is asked for at the opening, so that no message is written that cannot be packed.
  ArchiverSettings.PkzipPath.clear();
  const TResult failed = OpenReplyPacket("ZRK");
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.Reason(), "zip was not found along PATH at start-up; it is needed to pack ZRK.REP");
  EXPECT_FALSE(std::filesystem::exists("ZRK.MSG"));

  InitArchiverSettings();
  ASSERT_TRUE(Send("ZRK", "A"));
  const std::string local = ReadFile("ZRK.MSG");
  // unzip is asked for as soon as there is a packet, even though the local file equals its copy
  // here and would not need unpacking.
  ArchiverSettings.PkunzipPath.clear();
  const TResult noUnzip = OpenReplyPacket("ZRK");
  EXPECT_FALSE(noUnzip);
  EXPECT_EQ(noUnzip.Reason(), "unzip was not found along PATH at start-up; it is needed to take ZRK.MSG out of ZRK.REP");
  EXPECT_EQ(ReadFile("ZRK.MSG"), local);

  // Without a packet unzip is not needed.
  std::remove("ZRK.REP");
  EXPECT_TRUE(Ok(Send("ZRK", "B")));
}

TEST_F(ReplyPacketTest, AWriteFailureIsReportedAndNothingIsPacked) {
  ASSERT_TRUE(Send("ZRK", "A"));
  const std::string packet = ReadFile("ZRK.REP"), local = ReadFile("ZRK.MSG");
  SetReplyWriteFunction([](int, const void*, size_t, off_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  const TResult failed = Send("ZRK", "B");
  EXPECT_FALSE(failed);
  SetReplyWriteFunction(nullptr);
  // The reason is the plain write error, without the note that the message is kept, because this
  // message is not in the local file.
  EXPECT_EQ(failed.Reason(), "cannot write ZRK.MSG: No space left on device");
  EXPECT_EQ(ReadFile("ZRK.REP"), packet);
  EXPECT_EQ(ReadFile("ZRK.MSG"), local);
}

// MultiMail 0.52, given a packet of two of our messages, added its own reply and wrote the
// packet anew: data/sent.msg is what it was given, data/rewritten_by_multimail.msg what it
// wrote (our conference numbers one column on, blanks for reference 0 and the ordinals, no
// blank before the last line end).
TEST_F(ReplyPacketTest, PacketRewrittenByAnotherReaderIsUsed) {
  // The test runs in its scratch directory, so the data files are named from the source directory.
  const std::string data = std::string(KORMAIL_SOURCE_DIR) + "/tests/qwk/data/";
  const std::string rewritten = ReadFile(data + "rewritten_by_multimail.msg");
  ASSERT_EQ(rewritten.size(), 7u * 128);
  WriteFile("ZRK.MSG", rewritten);
  ASSERT_EQ(RunTool(ArchiverSettings.PkzipPath, " ZRK.REP ZRK.MSG"), 0);
  // Our copy has the first two of the packet's three messages. They differ in bytes but agree in
  // content, so the packet's copy counts as the longer one and is used.
  WriteFile("ZRK.MSG", ReadFile(data + "sent.msg"));  // our copy, as we left it

  ASSERT_TRUE(Ok(Send("ZRK", "C")));
  const std::string packed = MemberBytes("ZRK.REP", "ZRK.MSG");
  // The messages of the other reader stay byte for byte as it wrote them, and only the new one is
  // added after them.
  EXPECT_EQ(packed.substr(0, rewritten.size()), rewritten);
  ASSERT_EQ(Bodies(packed).size(), 4u);
  EXPECT_EQ(Bodies(packed).back(), "C");
  // The three messages fill blocks 1 to 6, so the new header is block 7. Its number comes from
  // counting the messages, as the ordinals before it are blank.
  EXPECT_EQ(static_cast<unsigned char>(packed[7 * 128 + 125]), 4);  // numbered on
}

TEST_F(ReplyPacketTest, UnzipThatReportsSuccessWithoutTheFileLosesNothing) {
  ASSERT_TRUE(Send("ZRK", "A"));
  ASSERT_TRUE(Send("ZRK", "B"));
  const std::string packet = ReadFile("ZRK.REP");
  // Arguments: -oC ZRK.REP ZRK.MSG -d <scratch>
  struct TCase { const char* Name; const char* Body; const char* Error; } cases[] = {
      {"empty", ": > \"$5/ZRK.MSG\"", "with 0 bytes, CRC-32 00000000 where the packet records 640 bytes"},
      {"short", "/usr/bin/unzip -p \"$2\" ZRK.MSG | head -c 300 > \"$5/ZRK.MSG\"", "with 300 bytes"},
      {"nothing", "exit 0", "unzip found no ZRK.MSG in ZRK.REP"},
  };
  for (const auto& c : cases) {
    // Without a local file the packet has to be unpacked. The exit code 0 of these fakes is not
    // enough: the unpacked file is compared with the size and CRC-32 that the packet records, here
    // 640 bytes for block 0 and two messages of two blocks.
    std::remove("ZRK.MSG");
    Fake("unzip", c.Body);
    const TResult failed = OpenReplyPacket("ZRK");
    EXPECT_FALSE(failed) << c.Name;
    EXPECT_NE(failed.Reason().find(c.Error), std::string::npos) << c.Name << ": " << failed.Reason();
    EXPECT_FALSE(std::filesystem::exists("ZRK.MSG")) << c.Name;
    EXPECT_EQ(ReadFile("ZRK.REP"), packet) << c.Name;
    EXPECT_TRUE(NoScratchLeft()) << c.Name;
  }
  RemoveFakes();
  ASSERT_TRUE(Ok(Send("ZRK", "C")));
  EXPECT_EQ(Bodies(MemberBytes("ZRK.REP", "ZRK.MSG")), (TBodies{"A", "B", "C"}));
}

TEST_F(ReplyPacketTest, ZipThatReportsSuccessWithoutDoingItsJobLosesNothing) {
  ASSERT_TRUE(Send("ZRK", "A"));
  const std::string packet = ReadFile("ZRK.REP");
  // Arguments: <scratch>/ZRK.REP ZRK.MSG
  struct TCase { const char* Name; const char* Body; const char* Error; } cases[] = {
      {"nothing", "exit 0", "zip reported success, but the packet records 384 bytes, CRC-32 "},
      {"garbage", "echo garbage > \"$1\"", "zip reported success, but "},
      {"removed", "rm -f \"$1\"", "zip reported success, but "},
      {"other member", "echo x > OTHER.TXT; /usr/bin/zip -q \"$1\" OTHER.TXT",
       "zip reported success, but the packet records 384 bytes"},
  };
  std::vector<std::string> bodies{"A"};
  for (const auto& c : cases) {
    // The fakes are given a packet in the scratch directory, so whatever they do to it, ZRK.REP
    // stays as it was. It is replaced only after the result has been checked.
    Fake("zip", c.Body);
    // Each failed send still adds its message to the local file, so the expected list grows with
    // every case.
    bodies.push_back(c.Name);
    const TResult failed = Send("ZRK", c.Name);
    EXPECT_FALSE(failed) << c.Name;
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // reason begins.
    EXPECT_EQ(failed.Reason().rfind(c.Error, 0), 0u) << c.Name << ": " << failed.Reason();
    EXPECT_NE(failed.Reason().find("; the message is kept in ZRK.MSG"), std::string::npos) << failed.Reason();
    EXPECT_EQ(ReadFile("ZRK.REP"), packet) << c.Name;
    EXPECT_EQ(Bodies(ReadFile("ZRK.MSG")), bodies) << c.Name;
    EXPECT_TRUE(NoScratchLeft()) << c.Name;
  }
  RemoveFakes();
  ASSERT_TRUE(Ok(Send("ZRK", "last")));
  bodies.push_back("last");
  EXPECT_EQ(Bodies(MemberBytes("ZRK.REP", "ZRK.MSG")), bodies);
}

TEST_F(ReplyPacketTest, ScratchDirectoriesOfAKilledRunAreRemovedAndNothingElse) {
  ASSERT_TRUE(Send("ZRK", "A"));
  mkdir("outside", 0755);
  WriteFile("outside/keep", "k");
  // Scratch names end in six letters or digits. The first two directories can be removed; the
  // third has a subdirectory in it and is left alone.
  for (const char* d : {".kormail-unpack-abc123", ".kormail-pack-XYZ789", ".kormail-unpack-nested"})
    mkdir(d, 0755);
  WriteFile(".kormail-unpack-abc123/ZRK.MSG", "half");
  // The link is to be removed with its directory, but not the file it points to.
  symlink("../outside/keep", ".kormail-pack-XYZ789/link");
  mkdir(".kormail-unpack-nested/sub", 0755);
  symlink("outside", ".kormail-unpack-link01");
  // One ending is too long, one has a dot in it, and one name has an unknown word in the middle,
  // so none of the three counts as a scratch directory.
  for (const char* d : {".kormail-unpack-toolong1", ".kormail-other-abc123", ".kormail-unpack-ab.123"}) mkdir(d, 0755);
  WriteFile(".kormail-pack-file01", "a file, not ours");

  ASSERT_TRUE(Ok(Send("ZRK", "B")));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    std::string name = e.path().filename();
    if (name.rfind(".kormail-", 0) == 0) left.push_back(name);
  }
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (TBodies{".kormail-other-abc123", ".kormail-pack-file01", ".kormail-unpack-ab.123",
                           ".kormail-unpack-link01", ".kormail-unpack-nested", ".kormail-unpack-toolong1"}));
  EXPECT_TRUE(std::filesystem::exists(".kormail-unpack-nested/sub"));
  // Neither the link inside a scratch directory nor the link named like one led to the deletion of
  // anything outside.
  EXPECT_EQ(ReadFile("outside/keep"), "k");
}

TEST_F(ReplyPacketTest, AFailedFlushIsAWriteFailureAndNothingIsPacked) {
  ASSERT_TRUE(Send("ZRK", "A"));
  const std::string packet = ReadFile("ZRK.REP");
  // The write itself succeeds and only the flush fails. The message may then not have reached the
  // disk, so the send must fail before anything is packed.
  SetReplyFsyncFunction([](int) {
    errno = EIO;
    return -1;
  });
  const TResult failed = Send("ZRK", "B");
  EXPECT_FALSE(failed);
  SetReplyFsyncFunction(nullptr);
  EXPECT_EQ(failed.Reason(), "cannot write ZRK.MSG (on flushing it to disk): Input/output error");
  EXPECT_EQ(ReadFile("ZRK.REP"), packet);
}

// A file size limit (ulimit -f) with SIGXFSZ ignored: the write beyond it fails with EFBIG.
TEST_F(ReplyPacketTest, FileSizeLimitIsAWriteErrorLikeAFullDisk) {
  ASSERT_TRUE(Send("ZRK", "A"));
  const std::string packet = ReadFile("ZRK.REP"), local = ReadFile("ZRK.MSG");
  // The limit would stay with the process, so the send runs in a child.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    // The local file has 384 bytes, so the limit is 584. The new header ends at 512, but 1000
    // bytes of text take eight blocks and would reach 1536.
    rlimit limit{static_cast<rlim_t>(local.size() + 200), static_cast<rlim_t>(local.size() + 200)};
    setrlimit(RLIMIT_FSIZE, &limit);
    const TResult sent = Send("ZRK", std::string(1000, 'b'));
    // The child hands its reason over in a file in the shared scratch directory; the text is short
    // enough to stay under the limit.
    WriteFile("reason", sent.Reason());
    // A send that succeeds is the error here, so it gives exit code 1. _exit leaves the cleaning
    // up of the shared directory to the parent.
    _exit(sent ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Had the child been ended by the signal, there would be no exit code to look at, so this is
  // checked first.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the send reported success";
  EXPECT_EQ(ReadFile("reason"), "cannot write ZRK.MSG: File too large");
  EXPECT_EQ(ReadFile("ZRK.MSG"), local);
  EXPECT_EQ(ReadFile("ZRK.REP"), packet);
}
}  // namespace
