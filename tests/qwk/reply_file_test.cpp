/*
 * Checks the writer of the reply file, which is made of 128-byte blocks: block 0 with the board
 * id, then a header block and text blocks for each message. The usual course is open, header,
 * body, close, and then a comparison of the bytes on disk. Opening walks the existing messages to
 * find the place and the ordinal of the next one. Failures are provoked through the replaceable
 * write function, or by a file size limit in a child process. The open file and its counters are
 * module state shared by the calls, so the order of calls matters.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/results.h"
#include "qwk/record/qwk_text.h"
#include "qwk/record/reply_file.h"
#include "qwk_fixture.h"
#include "support/example_listing.h"

namespace {
using namespace qwk_test;

const std::string Blanks12(12, ' ');

// One message through the writers, the body padded with blanks as the mailer pads it.
TResult AppendOne(std::string_view qwkName, const std::string& body, uint16_t conf = 90) {
  // The results of the two writers below are dropped on purpose: a failure sticks to the opening,
  // and CloseReplyFile returns it.
  if (TResult opened = OpenReplyFile(qwkName); !opened) return opened;
  // The body writer copies whole blocks out of the buffer, so the buffer must reach the end of the
  // last one. 127 blanks are enough for any length: a 1-byte body needs exactly that many.
  std::string padded = body + std::string(127, ' ');
  (void)WriteMsgHeader("QUENDRAVIK @ 555 014-7200", "Ann Example", "##Korla Conf List Update", " ",
                 static_cast<uint16_t>(body.size()), conf, "03-05-24", "09:07", Blanks12, 0, false, false);
  (void)WriteMsgBody(padded.data(), static_cast<uint16_t>(body.size()));
  return CloseReplyFile();
}

// Blocks count from 0 and block 0 is the board id, so the first message has its header in block 1.
std::string BlockAt(const std::string& file, size_t block) { return file.substr(block * QwkBlockSize, QwkBlockSize); }

// Reads a 16-bit number with its low byte first: 5A 00 gives 90. The casts keep bytes from 0x80 up
// from turning negative where char is signed.
uint16_t Word(const std::string& header, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(header[at]) | (static_cast<unsigned char>(header[at + 1]) << 8));
}

class ReplyFileTest : public TQwkDirTest {};

TEST_F(ReplyFileTest, HeaderBytesFieldByField) {
  ASSERT_TRUE(OpenReplyFile("ZRK"));
  // To is passed with 30 characters for a field of 25, so that ABCDE has to be cut off and must
  // not run into From.
  EXPECT_EQ(WriteMsgHeader("QUENDRAVIK @ 555 014-7200ABCDE", "Ann Example", "##Korla Conf List Update", "*", 276,
                           90, "03-05-24", "09:07", Blanks12, 0, false, false).ValueOr(0),
            128);
  // 276 bytes round up to three text blocks, and the writer takes all 384 bytes from the buffer,
  // not just 276. That is why the whole buffer turns up in the file below.
  std::string body(3 * 128, 'b');
  EXPECT_EQ(WriteMsgBody(body.data(), 276).ValueOr(0), 3 * 128);
  ASSERT_TRUE(CloseReplyFile());

  // The fields start at offsets 0 (status), 1 (conference), 8 (date), 16 (time), 21 (To), 46
  // (From), 71 (Subject), 96 (password), 108 (reference), 116 (block count), 122 (active), 123
  // (binary conference), 125 (ordinal) and 127 (net flag). Pieces with a zero byte are given their
  // length, as a plain literal would end at the zero.
  std::string expected = std::string("*") + "90     " + "03-05-24" + "09:07" +
                         "QUENDRAVIK @ 555 014-7200" +            // To, cut at 25
                         "Ann Example              " +            // From
                         "##Korla Conf List Update " +            // Subject
                         Blanks12 + "0       " + "4     " +       // password, reference, block count
                         "\xE1" + std::string("\x5A\x00", 2) +    // active, conference 90
                         std::string("\x01\x00", 2) + " ";        // logical number 1, net flag
  // Checks the expectation itself: a literal of the wrong width would shift the fields after it.
  ASSERT_EQ(expected.size(), 128u);
  std::string file = ReadFile("ZRK.MSG");
  ASSERT_EQ(file.size(), 5u * 128);
  EXPECT_EQ(BlockAt(file, 1), expected);
  EXPECT_EQ(file.substr(256), body);
}

TEST_F(ReplyFileTest, HeaderFlagsAndLimits) {
  char block[128];
  // Builds the header in memory, without an open file. 65535 is the largest value of the 16-bit
  // arguments, and the two flags set to true change byte 122 from 0xE1 to 0xE2 and byte 127 from a
  // blank to an asterisk.
  BuildMsgHeader(block, "T", "F", "S", " ", 0, 65535, "D", "T", "pw", 65535, true, true, 65535);
  std::string h(block, 128);
  EXPECT_EQ(h[0], ' ');
  EXPECT_EQ(h.substr(1, 7), "65535  ");
  EXPECT_EQ(h.substr(108, 8), "65535   ");
  EXPECT_EQ(h.substr(116, 6), "1     ");  // BodyLength 0: header only
  EXPECT_EQ(static_cast<unsigned char>(h[122]), 0xE2);
  EXPECT_EQ(Word(h, 123), 65535);
  EXPECT_EQ(Word(h, 125), 65535);
  EXPECT_EQ(h[127], '*');
  EXPECT_EQ(h.substr(96, 12), "pw          ");
}

TEST_F(ReplyFileTest, UploadExampleFillsThreeTextBlocks) {
  std::string text;
  for (const std::string& l : example::UploadLines("555 019-3377")) text += l + "\r\n";
  std::string buf = text + std::string(2, '\0');
  // The conversion works inside the buffer and can change the length of the text, so the result is
  // read up to its first zero byte.
  ToQwkText(buf.data());
  std::string body(buf.c_str());
  ASSERT_EQ(body.size(), 276u);

  ASSERT_TRUE(AppendOne("ZRK", body));
  std::string file = ReadFile("ZRK.MSG");
  ASSERT_EQ(file.size(), 5u * 128);  // block 0, header, 3 text blocks
  EXPECT_EQ(BlockAt(file, 1).substr(116, 6), "4     ");
  // 276 is 2 * 128 + 20, so the last text block holds 20 bytes of text and 108 blanks from the
  // padding.
  EXPECT_EQ(BlockAt(file, 4), body.substr(256, 20) + std::string(108, ' '));
  EXPECT_EQ(file.substr(256, 276), body);
}

TEST_F(ReplyFileTest, NewFileIsNamedInUpperCaseAndBlockZeroHoldsTheBoardIdInUpperCase) {
  ASSERT_TRUE(AppendOne("zrk", "hi"));
  // Tells the two spellings apart only on a file system that is case-sensitive.
  EXPECT_FALSE(std::filesystem::exists("zrk.MSG"));
  std::string file = ReadFile("ZRK.MSG");
  ASSERT_EQ(file.size(), 3u * 128);
  EXPECT_EQ(BlockAt(file, 0), Block("ZRK"));
  EXPECT_EQ(BlockAt(file, 1).substr(116, 6), "2     ");
  EXPECT_EQ(Word(BlockAt(file, 1), 125), 1);
}

// If the lookup minded the case, a second file would appear beside zrk.msg and the messages would
// be split between the two. Three blocks exist, and the new message adds a header and one text
// block.
TEST_F(ReplyFileTest, ExistingFileIsFoundWhateverItsCase) {
  WriteFile("zrk.msg", Block("ZRK") + Message(2));
  ASSERT_TRUE(AppendOne("ZRK", "hi"));
  EXPECT_FALSE(std::filesystem::exists("ZRK.MSG"));
  EXPECT_EQ(ReadFile("zrk.msg").size(), 5u * 128);
}

TEST_F(ReplyFileTest, OnlyFilesShorterThanOneBlockAreRecreated) {
  // The limit is one whole block: 127 bytes are replaced by a new block 0, while 128 bytes are
  // kept even though they name another board.
  struct TCase { std::string Old; std::string Block0; } cases[] = {
      {"x", Block("ZRK")},
      {std::string(127, 'x'), Block("ZRK")},
      {Block("OLD"), Block("OLD")},  // exactly one block: opened, block 0 kept
  };
  for (const auto& c : cases) {
    WriteFile("ZRK.MSG", c.Old);
    ASSERT_TRUE(AppendOne("ZRK", "hi")) << c.Old.size();
    std::string file = ReadFile("ZRK.MSG");
    ASSERT_EQ(file.size(), 3u * 128) << c.Old.size();
    EXPECT_EQ(BlockAt(file, 0), c.Block0) << c.Old.size();
    EXPECT_EQ(BlockAt(file, 1).substr(116, 6), "2     ");
  }
}

TEST_F(ReplyFileTest, WalkFindsTheEndAndCountsTheMessages) {
  // Each header's count leads to the next header. With counts 3 and 5 the walk goes from block 1
  // to 4 to 9, so the new header lands in block 9 as message 3. A count may have blanks on either
  // side. A part-block after the last message is no message and is written over.
  struct TCase { const char* Name; std::string Existing; size_t HeaderBlock; uint16_t Ordinal; } cases[] = {
      {"counts 3 and 5", Block("ZRK") + Message(3) + Message(5), 9, 3},
      {"right-aligned counts", Block("ZRK") + HeaderWithCount("     3") + std::string(256, 'm') +
                                   HeaderWithCount("    1 "), 5, 3},
      {"part-block at the end", Block("ZRK") + Message(2) + std::string(50, 'p'), 3, 2},
      {"no messages yet", Block("ZRK"), 1, 1},
  };
  for (const auto& c : cases) {
    WriteFile("ZRK.MSG", c.Existing);
    // 129 bytes need two text blocks, so the count is 3 and the file ends three blocks after the
    // start of the new header.
    ASSERT_TRUE(Ok(AppendOne("ZRK", std::string(129, 'n')))) << c.Name;
    std::string file = ReadFile("ZRK.MSG");
    ASSERT_EQ(file.size(), (c.HeaderBlock + 3) * 128) << c.Name;
    EXPECT_EQ(file.substr(0, c.HeaderBlock * 128), c.Existing.substr(0, c.HeaderBlock * 128)) << c.Name;
    std::string header = BlockAt(file, c.HeaderBlock);
    EXPECT_EQ(header.substr(116, 6), "3     ") << c.Name;
    EXPECT_EQ(Word(header, 125), c.Ordinal) << c.Name;
    // The counter keeps the ordinal of the last message after the file is closed.
    EXPECT_EQ(MessageCounter, c.Ordinal) << c.Name;
  }
}

TEST_F(ReplyFileTest, BodyLengthGivesTheBlockCount) {
  // The count is the header plus the text blocks, rounded up: 128 bytes give 2, and 129 bytes give
  // 3.
  struct TCase { uint16_t Length; const char* Count; size_t TextBlocks; } cases[] = {
      {0, "1     ", 0}, {1, "2     ", 1}, {128, "2     ", 1}, {129, "3     ", 2}, {256, "3     ", 2}};
  for (const auto& c : cases) {
    // Each case needs a new file, because the checks below look for its message in block 1.
    std::remove("ZRK.MSG");
    ASSERT_TRUE(OpenReplyFile("ZRK"));
    std::string body(c.TextBlocks * 128 + 127, 'b');
    EXPECT_EQ(WriteMsgHeader("T", "F", "S", " ", c.Length, 1, "D", "T", Blanks12, 0, false, false).ValueOr(0), 128);
    // BodyBlocks is set by the header call and leaves the header out, so it is one less than the
    // count field.
    EXPECT_EQ(BodyBlocks, c.TextBlocks);
    EXPECT_EQ(WriteMsgBody(body.data(), c.Length).ValueOr(0), c.TextBlocks * 128) << c.Length;
    ASSERT_TRUE(CloseReplyFile());
    std::string file = ReadFile("ZRK.MSG");
    EXPECT_EQ(file.size(), (2 + c.TextBlocks) * 128) << c.Length;
    EXPECT_EQ(BlockAt(file, 1).substr(116, 6), c.Count) << c.Length;
  }
}

TEST_F(ReplyFileTest, DamagedFilesAreRefusedAndLeftUnchanged) {
  // A count of 0 would keep the walk on the same block for ever. In the case with count 9, message
  // 1 takes blocks 1 and 2, so message 2 starts at block 3 of a file of 5. In the last case 200
  // bytes make one whole block, but a count of 3 needs two: a message cut short is damage, unlike
  // loose bytes after a complete one.
  struct TCase { const char* Name; std::string Content; const char* Reason; } cases[] = {
      {"count 0", Block("ZRK") + HeaderWithCount("0") + Message(2), "message 1 at block 1 has block count 0"},
      {"blank count", Block("ZRK") + HeaderWithCount("      "), "message 1 at block 1 has no readable block count"},
      {"not a number", Block("ZRK") + Message(2) + HeaderWithCount("ab"),
       "message 2 at block 3 has no readable block count (\"ab\")"},
      {"digits and blanks", Block("ZRK") + HeaderWithCount("1 2"), "no readable block count (\"1 2\")"},
      {"count past the end", Block("ZRK") + Message(2) + HeaderWithCount("9") + std::string(128, 'm'),
       "message 2 at block 3 has block count 9, reaching past the end of the file (5 whole blocks)"},
      {"last message cut short", Block("ZRK") + HeaderWithCount("3") + std::string(200, 'm'),
       "has block count 3, reaching past the end"},
  };
  for (const auto& c : cases) {
    WriteFile("ZRK.MSG", c.Content);
    const TResult failed = OpenReplyFile("ZRK");
    EXPECT_FALSE(failed) << c.Name;
    EXPECT_FALSE(ReplyFile.IsOpen()) << c.Name;
    EXPECT_NE(failed.Reason().find(std::string("ZRK.MSG is damaged: ")), std::string::npos) << c.Name;
    EXPECT_NE(failed.Reason().find(c.Reason), std::string::npos) << c.Name << ": " << failed.Reason();
    EXPECT_EQ(ReadFile("ZRK.MSG"), c.Content) << c.Name;
  }
}

TEST_F(ReplyFileTest, UnusableNamesAndEntriesAreRefused) {
  // A name that begins with a dash could be read as an option by a command-line tool, and one with
  // a path could lead out of the directory.
  const TResult failed = OpenReplyFile("-TT=cmd");
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.Reason().find("not allowed"), std::string::npos);
  EXPECT_FALSE(OpenReplyFile("../ZRK"));
  // The name is refused before a file is created.
  EXPECT_TRUE(std::filesystem::is_empty("."));

  mkdir("ZRK.MSG", 0755);
  const TResult directory = OpenReplyFile("ZRK");
  EXPECT_FALSE(directory);
  EXPECT_EQ(directory.Reason(), "ZRK.MSG is a directory");
}

TEST_F(ReplyFileTest, ManyMessagesAreWalkedPastAThousand) {
  std::string content = Block("ZRK");
  // The counts 1, 2 and 3 take turns, so 1200 messages fill 2400 blocks and the new header goes to
  // block 2401. Its ordinal 1201 (B1 04) needs both bytes of the field.
  for (int i = 0; i < 1200; ++i) content += Message(1 + i % 3);
  WriteFile("ZRK.MSG", content);
  ASSERT_TRUE(AppendOne("ZRK", "last"));
  std::string file = ReadFile("ZRK.MSG");
  EXPECT_EQ(file.substr(0, content.size()), content);
  EXPECT_EQ(Word(BlockAt(file, content.size() / 128), 125), 1201);
}

// Write failures -----------------------------------------------------------------------

int Calls = 0;
// Calls are counted from 1, so a test sets Calls to 0 before it installs FailingWrite.
int FailAtCall = 0;
// Call FailAtCall and later: the first half of the data is written, then ENOSPC.
ssize_t FailingWrite(int fd, const void* data, size_t size, off_t offset) {
  if (++Calls < FailAtCall) return pwrite(fd, data, size, offset);
  // A single byte has no first half to write, so it goes straight to the error.
  if (size > 1 && Calls == FailAtCall) return pwrite(fd, data, size / 2, offset);
  errno = ENOSPC;
  return -1;
}
// Claims no error but writes nothing. The writer must take this as a failure, since trying again
// would never end.
ssize_t NoProgressWrite(int, const void*, size_t, off_t) { return 0; }

TEST_F(ReplyFileTest, AFailedWriteLeavesTheFileAsItWas) {
  // For a new or short file the first write is block 0 and the second belongs to the message, so
  // FailAt picks the step that breaks. An empty Existing means that there is no file at all.
  struct TCase { const char* Name; std::string Existing; int FailAt; TReplyWriteFn Fn; } cases[] = {
      {"header and body cut midway", Block("ZRK") + Message(2) + std::string(50, 'p'), 1, &FailingWrite},
      {"no progress", Block("ZRK") + Message(3), 1, &NoProgressWrite},
      {"short file recreated", std::string(50, 's'), 2, &FailingWrite},
      {"block 0 of a short file", std::string(50, 's'), 1, &FailingWrite},
      {"new file", "", 2, &FailingWrite},
      {"block 0 of a new file", "", 1, &FailingWrite},
  };
  for (const auto& c : cases) {
    std::remove("ZRK.MSG");
    if (!c.Existing.empty()) WriteFile("ZRK.MSG", c.Existing);
    Calls = 0;
    FailAtCall = c.FailAt;
    SetReplyWriteFunction(c.Fn);
    // Where block 0 cannot be written the opening itself fails, and its reason is the one checked
    // below. Otherwise the failure has to come out at the close.
    TResult result = OpenReplyFile("ZRK");
    if (result) {
      std::string body(3 * 128, 'b');
      (void)WriteMsgHeader("T", "F", "S", " ", 300, 1, "D", "T", Blanks12, 0, false, false);
      (void)WriteMsgBody(body.data(), 300);
      result = CloseReplyFile();
      EXPECT_FALSE(result) << c.Name;
    }
    SetReplyWriteFunction(nullptr);
    EXPECT_NE(result.Reason().find("cannot write ZRK.MSG: No space left on device"), std::string::npos)
        << c.Name << ": " << result.Reason();
    if (c.Existing.empty())
      EXPECT_FALSE(std::filesystem::exists("ZRK.MSG")) << c.Name;
    else
      EXPECT_EQ(ReadFile("ZRK.MSG"), c.Existing) << c.Name;
  }
}

// Nothing is confirmed before the close: a failure at the second message of an opening takes
// the first one back out too.
TEST_F(ReplyFileTest, AFailureLaterInAnOpeningPutsTheFileBackAsItWasAtTheOpening) {
  // The 50 loose bytes are written over by the first message, so putting the file back takes more
  // than cutting it to its old length.
  const std::string opened = Block("ZRK") + Message(2) + std::string(50, 'p');
  WriteFile("ZRK.MSG", opened);
  ASSERT_TRUE(OpenReplyFile("ZRK"));
  std::string body(128 + 127, 'b');
  (void)WriteMsgHeader("T", "F", "S", " ", 100, 1, "D", "T", Blanks12, 0, false, false);
  ASSERT_EQ(WriteMsgBody(body.data(), 100).ValueOr(0), 128);
  // The first message is already on disk before the close: three old blocks and two new ones.
  EXPECT_EQ(ReadFile("ZRK.MSG").size(), 5u * 128);
  Calls = 0;
  FailAtCall = 1;
  SetReplyWriteFunction(&FailingWrite);
  // The header call succeeds although writing fails from now on, because the header is not written
  // until the body comes.
  EXPECT_EQ(WriteMsgHeader("T", "F", "S", " ", 100, 1, "D", "T", Blanks12, 0, false, false).ValueOr(0), 128);
  const auto body2 = WriteMsgBody(body.data(), 100);
  ASSERT_FALSE(body2);
  EXPECT_EQ(body2.Reason(), "cannot write ZRK.MSG: No space left on device");
  const auto stays = WriteMsgHeader("T", "F", "S", " ", 100, 1, "D", "T", Blanks12, 0, false, false);
  ASSERT_FALSE(stays);  // stays failed, and says why
  EXPECT_EQ(stays.Reason(), body2.Reason());
  // The close repeats the first reason, so a caller that ignored the writers' results still learns
  // what went wrong.
  EXPECT_EQ(CloseReplyFile().Reason(), body2.Reason());
  EXPECT_EQ(ReadFile("ZRK.MSG"), opened);
}

TEST_F(ReplyFileTest, AHeaderWithoutItsBodyIsNotKept) {
  WriteFile("ZRK.MSG", Block("ZRK"));
  ASSERT_TRUE(OpenReplyFile("ZRK"));
  (void)WriteMsgHeader("T", "F", "S", " ", 100, 1, "D", "T", Blanks12, 0, false, false);
  // The header announces one text block for its 100 bytes. Kept without it, the next opening would
  // find a count reaching past the end.
  const TResult failed = CloseReplyFile();
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.Reason().find("has no body"), std::string::npos);
  EXPECT_EQ(ReadFile("ZRK.MSG"), Block("ZRK"));
}

TEST_F(ReplyFileTest, AFileSizeLimitDuringTheBodyLeavesTheFileAsItWas) {
  const std::string existing = Block("ZRK") + Message(2) + std::string(50, 'p');
  WriteFile("ZRK.MSG", existing);
  // The limit is set in a child because it holds for the whole process and would hit the tests
  // that follow.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default the signal ends the process; ignored, it lets the write fail with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    // The file has 434 bytes, so the limit is 634. The new header goes to 384 up to 512 and fits,
    // but the text would reach 896.
    rlimit limit{existing.size() + 200, existing.size() + 200};  // room for the header only
    setrlimit(RLIMIT_FSIZE, &limit);
    bool opened = static_cast<bool>(OpenReplyFile("ZRK"));
    std::string body(3 * 128, 'b');
    uint16_t header = WriteMsgHeader("T", "F", "S", " ", 300, 1, "D", "T", Blanks12, 0, false, false).ValueOr(0);
    uint16_t written = WriteMsgBody(body.data(), 300).ValueOr(0);
    const TResult closed = CloseReplyFile();
    bool reason = closed.Reason().find("File too large") != std::string::npos;
    // The exit code carries the verdict, since a failed check in the child would not reach the
    // parent. _exit runs no destructors, so the child leaves the shared scratch directory alone.
    _exit(opened && header == 128 && written == 0 && !closed && reason ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile("ZRK.MSG"), existing);
}
}  // namespace

// Every failure of the writers carries its reason, and no result without a value reads as
// a failure that says nothing.
TEST_F(ReplyFileTest, WritersAndResultsNeverFailWithoutAReason) {
  const auto notOpen = WriteMsgHeader("T", "F", "S", " ", 100, 1, "D", "T", Blanks12, 0, false, false);
  ASSERT_FALSE(notOpen);
  EXPECT_EQ(notOpen.Reason(), "no reply file is open");
  ASSERT_TRUE(OpenReplyFile("ZRK"));
  // Refused for its length before anything is written, but the opening counts as failed from here
  // on, and so the close fails too.
  const auto tooLong = WriteMsgHeader("T", "F", "S", " ", QwkMaxBodyLength + 1, 1, "D", "T", Blanks12, 0, false, false);
  ASSERT_FALSE(tooLong);
  EXPECT_NE(tooLong.Reason().find("too long"), std::string::npos);
  EXPECT_FALSE(CloseReplyFile());

  // A success without a value and a failure without words both have to become failures with a
  // reason, or a caller would print an empty message.
  for (const TResult& given : {TResult::Ok(), TResult::Fail("")}) {
    const TResultOf<int> made = given;
    EXPECT_FALSE(made);
    EXPECT_FALSE(made.Reason().empty());
    EXPECT_FALSE(made.Status().Reason().empty());
  }
  const TResultOf<int> failed = TResult::Fail("why");
  EXPECT_EQ(failed.Reason(), "why");
}
