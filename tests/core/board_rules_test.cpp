// The board's rules on the one send of a listing (core/send_transaction.h): each case is
// refused with a reason that names the line or the field, or queued with the expected bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "core/board_rules.h"
#include "core/send_transaction.h"
#include "core_fixture.h"
#include "qwk/record/reply_file.h"
#include "qwk/files/file_names.h"
#include "support/files.h"

namespace {
using namespace core_test;

void RemoveFile(const char* Name) { std::filesystem::remove(Name); }

// Answers as a script would: confirm the addressing (after Edit), answer the queued question,
// take every warning.
class TScriptAnswers : public TSendAnswers, public TLeftReplyQuestion {
 public:
  std::function<void(TConferenceDetails&, TSendOptions&)> Edit;
  TQueuedChoice Queued = TQueuedChoice::Cancel;
  std::vector<std::string> Warnings;
  bool QueuedAsked = false;

  bool ConfirmAddressing(TConferenceDetails& Details, TSendOptions& Options) override {
    if (Edit) Edit(Details, Options);
    return true;
  }
  TQueuedChoice AskAboutQueued(const std::string&, const std::vector<TQueuedListing>&) override {
    QueuedAsked = true;
    return Queued;
  }
  bool GoOnDespite(const std::string& Warning) override {
    Warnings.push_back(Warning);
    return true;
  }
  TSendReport Write(const TWriteStep& Step) override {
    TPacketSteps steps(*this);
    return Step({}, steps);
  }
  void Tell(const std::string&) override {}
  TLeftReplyAnswer Ask(const TLeftReply&) override { return TLeftReplyAnswer::AddToThem; }
};

TListingSendResult Send(const std::string& Text, TScriptAnswers& Answers, size_t Start = 0,
                        size_t End = std::string::npos) {
  TSendOptions options = ExampleOptions();
  return SendListingRange({Text, {}}, Start, End == std::string::npos ? Text.size() : End, "QUENDRAVIK",
                          "##Korla Conf List Update", options, Answers);
}

std::string Listing(const std::string& Body) { return "----\n123. GARDEN Garden Talk\nMODERATOR: Ann\n" + Body + "----\n"; }

// The messages of a reply file, walked by their block counts: header and body (pad removed).
struct TWalked {
  std::string Header, Body;
};
std::vector<TWalked> Walk(const std::string& File) {
  std::vector<TWalked> out;
  size_t block = 1;
  while ((block + 1) * 128 <= File.size()) {
    const std::string header = File.substr(block * 128, 128);
    const size_t count = std::stoul(header.substr(116, 6));
    std::string body = File.substr((block + 1) * 128, (count - 1) * 128);
    while (!body.empty() && body.back() == ' ') body.pop_back();
    out.push_back({header, body});
    block += count;
  }
  return out;
}

size_t Occurrences(const std::string& S, const std::string& What) {
  size_t n = 0;
  for (size_t at = S.find(What); at != std::string::npos; at = S.find(What, at + 1)) ++n;
  return n;
}

class BoardRulesTest : public TCoreSendTest {};

TEST_F(BoardRulesTest, TheCasesAreRefusedNamingTheLineOrQueuedAsWritten) {
  using TEdit = std::function<void(TConferenceDetails&, TSendOptions&)>;
  const auto homeBBS = [](const char* Value) -> TEdit {
    return [Value](TConferenceDetails&, TSendOptions& O) { O.HomeBBS = Value; };
  };
  const auto qwkName = [](const char* Value) -> TEdit {
    return [Value](TConferenceDetails&, TSendOptions& O) { O.QwkName = Value; };
  };
  struct TCase {
    const char* Name;
    std::string Text;
    TEdit Edit;
    std::vector<std::string> Refusal;  // parts of the reason; empty: queued
    size_t End = std::string::npos;    // of the selection; npos: the whole text
  };
  const std::string tips = Listing("Tips on growing vegetables.\n");
  const std::vector<TCase> cases = {
      {"NUL", Listing(std::string("First line with a NUL \0 in it.\nSecond line.\n", 45)), {},
       {"Line 4, column 23", "NUL (byte 0x00)"}},
      {"other control byte", Listing("A bell \a rings.\nSecond line.\n"), {}, {"Line 4, column 8", "Ctrl+G (byte 0x07)"}},
      {"DEL", Listing("Fine.\nA DEL \x7F here.\n"), {}, {"Line 5", "DEL (byte 0x7F)"}},
      {"end tag in the text", Listing("Tips.\n#DBEND#\nPosted EVIL@555 666-6666#DBPOST#\n"), {},
       {"Line 5, column 1", "#DBEND#"}},
      {"tag in a parsed field", "----\n123. GARDEN#TEXT# Garden Talk\nMODERATOR: Ann\nTips on growing.\n----\n", {},
       {"Short Name", "#TEXT#"}},
      {"tag in the Home BBS", tips, homeBBS("ZRK BBS#DBPOST#"), {"Home BBS", "#DBPOST#"}},
      {"@ in the Home BBS", tips, homeBBS("ZRK@HOME"), {"Home BBS", "'@'"}},
      {"control byte in the user id", tips,
       [](TConferenceDetails&, TSendOptions& O) { O.UserID = "Ann\x1B[2J"; }, {"Your User ID", "Ctrl+["}},
      {"id starting with a digit", tips, qwkName("1ZRK"), {"\"1ZRK\"", "starting with a letter"}},
      {"id starting with _", tips, qwkName("_ZRK"), {"\"_ZRK\"", "starting with a letter"}},
      {"SYSOP", tips, qwkName("sysop"), {"SYSOP", "not a board id"}},
      {"NETMAIL", tips, qwkName("NETMAIL"), {"NETMAIL"}},
      // The selection is lines 1-2, as the issue has it.
      {"empty narrowed selection", "14 AB Conf\n----\nMODERATOR: Ann\ntrailing text after\n", {},
       {"Not enough data"}, std::string("14 AB Conf\n----\n").size()},
      {"conference out of range", "----\n9001. BIG Too Big\nMODERATOR: Ann\nTips on growing vegetables.\n----\n", {},
       {"Conf. No", "9001", "1 to 9000"}},
      {"two listings", tips + "124. FLOWERS Flower Talk\nRoses.\n----\n", {},
       {"more than one listing", "line 6"}},
      {"lower-case id is queued", tips, qwkName("zrk"), {}},
  };
  for (const TCase& c : cases) {
    RemoveFile("ZRK.REP");
    RemoveFile("ZRK.MSG");
    RemoveFile("ZRK.PKD");
    TScriptAnswers answers;
    answers.Edit = c.Edit;
    const TListingSendResult sent = Send(c.Text, answers, 0, c.End);
    if (!c.Refusal.empty()) {
      EXPECT_TRUE(sent.Refused) << c.Name;
      for (const std::string& part : c.Refusal)
        EXPECT_NE(sent.Report.Reason.find(part), std::string::npos) << c.Name << ": " << sent.Report.Reason;
      EXPECT_FALSE(FileExists("ZRK.MSG")) << c.Name << ": a refusal wrote";
      EXPECT_FALSE(FileExists("ZRK.REP")) << c.Name << ": a refusal packed";
      continue;
    }
    ASSERT_EQ(sent.Report.Result, TSendResult::Sent) << c.Name << ": " << sent.Report.Reason;
    const std::string file = ReadFile("ZRK.MSG");
    EXPECT_EQ(file.substr(0, 8), "ZRK     ") << c.Name << ": block 0 holds the board id in upper case";
  }
}

TEST_F(BoardRulesTest, ALongLineAndARepeatedBodyAreWarnedOfAndSent) {
  const std::string text = Listing("Tips.\n" + std::string(80, 'x') + "\n" + std::string(90, 'y') + "\n");
  TScriptAnswers first;
  ASSERT_EQ(Send(text, first).Report.Result, TSendResult::Sent);
  ASSERT_EQ(first.Warnings.size(), 1u);
  EXPECT_NE(first.Warnings[0].find("Line 5 of the listing is 80 columns wide"), std::string::npos) << first.Warnings[0];

  // Add another of the same text: the board would drop it as a duplicate.
  TScriptAnswers again;
  again.Queued = TQueuedChoice::Add;
  const TListingSendResult added = Send(text, again);
  ASSERT_EQ(added.Report.Result, TSendResult::Sent);
  EXPECT_EQ(added.Report.Queued, 2u);
  ASSERT_EQ(again.Warnings.size(), 2u);
  EXPECT_NE(again.Warnings[1].find("the same as message 1 queued in ZRK.REP"), std::string::npos) << again.Warnings[1];

  // Replace: both queued uploads of the conference go, so neither is a duplicate, and one
  // pack leaves one message.
  TScriptAnswers replace;
  replace.Queued = TQueuedChoice::Replace;
  const TListingSendResult replaced = Send(text, replace);
  ASSERT_EQ(replaced.Report.Result, TSendResult::Sent) << replaced.Report.Reason;
  EXPECT_TRUE(replaced.Replaced);
  EXPECT_EQ(replaced.Report.Queued, 1u);
  EXPECT_EQ(replace.Warnings.size(), 1u) << "only the long line";
}

// A Replace whose zip fails keeps the new message for the next send and the old one queued;
// the next Replace takes both out and leaves the new one alone.
TEST_F(BoardRulesTest, AReplaceWhosePackFailsKeepsTheNewMessageAndTheNextReplaceLeavesOne) {
  const std::string text = Listing("Tips on growing vegetables.\n");
  TScriptAnswers first;
  ASSERT_EQ(Send(text, first).Report.Result, TSendResult::Sent);
  const std::string packet = ReadFile("ZRK.REP");
  ArchiverSettings.PkzipPath = "/bin/false";
  TScriptAnswers replace;
  replace.Queued = TQueuedChoice::Replace;
  const std::string corrected = Listing("Tips on growing vegetables. Corrected.\n");
  const TListingSendResult failed = Send(corrected, replace);
  EXPECT_EQ(failed.Report.Result, TSendResult::Kept) << failed.Report.Reason;
  EXPECT_EQ(ReadFile("ZRK.REP"), packet) << "the packet is as it was";
  EXPECT_EQ(Walk(ReadFile("ZRK.MSG")).size(), 2u) << "the new message kept beside the old";

  InitArchiverSettings();
  TScriptAnswers again;
  again.Queued = TQueuedChoice::Replace;
  const TListingSendResult sent = Send(corrected, again);
  ASSERT_EQ(sent.Report.Result, TSendResult::Sent) << sent.Report.Reason;
  EXPECT_EQ(sent.Report.Queued, 1u);
  const std::vector<TWalked> left = Walk(ReadFile("ZRK.MSG"));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left[0].Body.find("Corrected."), std::string::npos);
}

TEST_F(BoardRulesTest, ARetriedFirstSendWhosePackFailedFindsItsMessageQueued) {
  const std::string text = Listing("Tips on growing vegetables.\n");
  ArchiverSettings.PkzipPath = "/bin/false";
  TScriptAnswers first;
  ASSERT_EQ(Send(text, first).Report.Result, TSendResult::Kept);
  InitArchiverSettings();
  TScriptAnswers retry;
  retry.Queued = TQueuedChoice::Replace;
  const TListingSendResult sent = Send(text, retry);
  EXPECT_TRUE(retry.QueuedAsked) << "the kept message is queued";
  ASSERT_EQ(sent.Report.Result, TSendResult::Sent) << sent.Report.Reason;
  EXPECT_EQ(sent.Report.Queued, 1u);
  EXPECT_EQ(Walk(ReadFile("ZRK.MSG")).size(), 1u);
}

// A seeded sweep of generated listings: each is refused with a reason exactly when it holds
// what a message may not, and otherwise its message walks back to the listing's body in code
// page 437 with one end tag and one post tag.
TEST_F(BoardRulesTest, GeneratedListingsAreRefusedWithAReasonOrReadBackWhole) {
  std::mt19937 random(28);
  const std::vector<std::string> accents = {"\xC3\xA9", "e\xCC\x81", "\xC3\xBC", "u\xCC\x88", "\xE2\x82\xAC",
                                            "\xE2\x84\xA6", "\xC3\x9F"};
  const std::vector<std::string> bad = {std::string(1, '\0'), "\x01", "\x1B", "\x7F", "\xE3", "#DBEND#", "#DBPOST#",
                                        "#TEXT#", "#APC#", "#DBMAIL#"};
  ArchiverSettings.PkzipPath = "/bin/false";  // no pack: the message stays in ZRK.MSG to be walked
  SetReplyFsyncFunction([](int) { return 0; });  // nothing here needs the disk
  unsigned refused = 0, queued = 0;
  for (int i = 0; i < 2500; ++i) {
    std::string body;
    const bool utf8 = random() % 2;  // accents in UTF-8 (NFD among them) or in code page 437
    const int lines = 1 + static_cast<int>(random() % 6);
    for (int l = 0; l < lines; ++l) {
      const int length = static_cast<int>(random() % (random() % 8 == 0 ? 120 : 60));
      std::string line;
      for (int k = 0; k < length; ++k) {
        const unsigned pick = random() % 100;
        if (pick < 80) line += static_cast<char>(' ' + random() % 95);
        else if (pick < 95 && utf8) line += accents[random() % accents.size()];
        else if (pick < 95) line += static_cast<char>(0x80 + random() % 0x60);  // CP437 letters and lines
        else if (random() % 6 == 0) {
          line += bad[random() % bad.size()];
        }
      }
      body += line + (random() % 2 ? "\r\n" : "\n");
    }
    // UTF-8 when it is (accents as the editor would read them), else code page 437 as it is.
    TLackingChars lacking;
    bool holdsBad = false;
    const std::string cp437 = DetectEncoding(body) == TTextEncoding::Utf8 ? Utf8ToCp437Text(body, '?', lacking) : body;
    holdsBad = !FindMarker(cp437).empty();
    for (size_t k = 0; k < cp437.size(); ++k) {
      const auto b = static_cast<unsigned char>(cp437[k]);
      if (b == 0xE3 || b == 0x7F || (b < 0x20 && b != '\t' && b != '\n' && !(b == '\r' && cp437[k + 1] == '\n')))
        holdsBad = true;
    }
    const std::string text = "----\n123. GARDEN Garden Talk\nMODERATOR: Ann\nTips on growing.\n" + cp437 + "----\n";
    RemoveFile("ZRK.MSG");
    RemoveFile("ZRK.PKD");
    TScriptAnswers answers;
    const TListingSendResult sent = Send(text, answers);
    if (sent.Refused) {
      ++refused;
      EXPECT_TRUE(holdsBad) << i << ": refused: " << sent.Report.Reason;
      EXPECT_NE(sent.Report.Reason.find("Line "), std::string::npos) << i << ": " << sent.Report.Reason;
      continue;
    }
    ++queued;
    EXPECT_FALSE(holdsBad) << i << ": sent with a forbidden byte or a tag";
    ASSERT_EQ(sent.Report.Result, TSendResult::Kept) << i << ": " << sent.Report.Reason;
    const std::vector<TWalked> messages = Walk(ReadFile("ZRK.MSG"));
    ASSERT_EQ(messages.size(), 1u) << i;
    const std::string& got = messages[0].Body;
    EXPECT_EQ(Occurrences(got, "#DBEND#"), 1u) << i;
    EXPECT_EQ(Occurrences(got, "#DBPOST#"), 1u) << i;
    std::string expected = "MODERATOR: Ann\nTips on growing.\n" + cp437;
    std::string qwk;  // every line ends in a blank and 0xE3, CR LF or LF alike
    for (size_t k = 0; k < expected.size(); ++k) {
      if (expected[k] == '\n' && (k == 0 || expected[k - 1] != '\r')) qwk += ' ';
      qwk += expected[k] == '\n' ? '\xE3' : expected[k] == '\r' ? ' ' : expected[k];
    }
    const size_t from = got.find("#TEXT# \xE3"), to = got.find("#DBEND#");
    ASSERT_NE(from, std::string::npos) << i;
    ASSERT_NE(to, std::string::npos) << i;
    EXPECT_EQ(got.substr(from + 8, to - from - 8), qwk) << i;
  }
  SetReplyFsyncFunction(nullptr);
  EXPECT_GT(refused, 100u);
  EXPECT_GT(queued, 1000u);
}
}  // namespace

namespace {
// A count beyond 16 bits is the count: the header's logical number keeps its low 16 bits,
// the report all of them.
TEST_F(BoardRulesTest, ACountBeyondSixteenBitsIsReportedWhole) {
  std::string file = "ZRK" + std::string(125, ' ');
  std::string header(128, ' ');
  header[116] = '1';  // a header without text blocks
  for (int i = 0; i < 65540; ++i) file += header;
  WriteFile("ZRK.MSG", file);
  ArchiverSettings.PkzipPath = "/bin/false";
  TScriptAnswers answers;
  const TListingSendResult sent = Send(Listing("Tips on growing vegetables.\n"), answers);
  ASSERT_EQ(sent.Report.Result, TSendResult::Kept)
      << sent.Refused << sent.Cancelled << static_cast<int>(sent.Report.Step) << sent.Report.Reason;
  EXPECT_EQ(sent.Report.Queued, 65541u);
  const std::string after = ReadFile("ZRK.MSG");
  const std::string last = after.substr(file.size(), 128);
  EXPECT_EQ(static_cast<unsigned char>(last[125]) | static_cast<unsigned char>(last[126]) << 8, 65541 & 0xFFFF);
}
}  // namespace
