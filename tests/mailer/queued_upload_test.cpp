// Reading back queued uploads: the listed conference on the tag line, the listing's first
// line, and which queued uploads a new listing would replace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "mailer/queued_upload.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/queue/reply_rewrite.h"
#include "support/files.h"
#include "support/results.h"
#include "support/scratch_dir.h"

namespace {

// Builds a message from its first line and the rest, with the text padded by spaces to whole
// 128-byte blocks: 86 bytes become (86 + 127) / 128 * 128 = 128, and an exact multiple stays as it
// is. The header is left blank, so a test that writes the message to a file has to fill in the
// block count itself.
TQueuedMessage Upload(const std::string& firstLine, const std::string& rest) {
  TQueuedMessage m;
  m.Header = std::string(128, ' ');
  m.Text = firstLine + " \xE3" + rest;
  m.Text.resize((m.Text.size() + 127) / 128 * 128, ' ');
  return m;
}

const std::string Tag = "#DBMAIL#KORMAIL# Upload to KORLA Conf List Database#DBC#1.0#APC#";

// The conference is what follows #APC# on the first line, without the spaces around it; an #APC#
// on a later line does not count, nor does one behind a shortened tag. The lead is the line after
// #TEXT#, or the message's first line where that tag is absent.
TEST(QueuedUpload, ListedConferenceAndLeadLine) {
  const struct {
    std::string First, Rest, Conference, Lead;
  } cases[] = {
      {Tag + "123", "GARDEN \xE3#TEXT# \xE3MODERATOR: Ann \xE3Tips \xE3#DBEND# \xE3", "123", "MODERATOR: Ann"},
      {Tag + " 42  ", "#TEXT# \xE3" "first \xE3", "42", "first"},
      {Tag + "7", "no text tag \xE3", "7", Tag + "7"},  // no #TEXT#: the message's first line
      {"Hello there", "#APC#9 \xE3", "", "Hello there"},   // no upload
      {"#DBMAIL#KORMAIL# Upload#APC#5", "", "", "#DBMAIL#KORMAIL# Upload#APC#5"},
  };
  for (const auto& c : cases) {
    const TQueuedMessage m = Upload(c.First, c.Rest);
    EXPECT_EQ(ListedConference(m), c.Conference) << c.First;
    EXPECT_EQ(LeadLine(m), c.Lead) << c.First;
  }
}

// Numbers are compared by value, so spaces around them and leading zeros make no difference, while
// letters must match in case. Two empty names count as the same.
TEST(QueuedUpload, SameListedConference) {
  const struct {
    const char *A, *B;
    bool Same;
  } cases[] = {{"123", "123", true},  {"123", " 123 ", true}, {"090", "90", true}, {"0", "000", true},
               {"12", "123", false},  {"AB", "ab", false},    {"A1", "A1", true}, {"", "", true}};
  for (const auto& c : cases) EXPECT_EQ(SameListedConference(c.A, c.B), c.Same) << c.A << " / " << c.B;
}

TEST(QueuedUpload, FindsEveryUploadOfTheConferenceInTheReplyFile) {
  TScratchDir scratch("queued", true);
  InitArchiverSettings();  // the removal packs again
  std::string file = std::string(128, ' ');
  for (const char* conf : {"5", "7", "005"}) {
    TQueuedMessage m = Upload(Tag + conf, "#TEXT# \xE3Listing " + std::string(conf) + " \xE3");
    std::string header(128, ' ');
    const std::string blocks = std::to_string(1 + m.Text.size() / 128);
    header.replace(116, blocks.size(), blocks);
    file += header + m.Text;
  }
  WriteFile("ZRK.MSG", file);
  // A reply file without its packet that nothing is known of is the left reply question's:
  // nothing is queued to replace (one whose pack record shows a failed first pack is, see
  // BoardRulesTest.ARetriedFirstSendWhosePackFailedFindsItsMessageQueued).
  EXPECT_TRUE(FindQueuedListings("ZRK", "5").empty());
  ASSERT_EQ(std::system("zip -q ZRK.REP ZRK.MSG"), 0);
  const auto found = FindQueuedListings("ZRK", "5");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Number, 1u);
  EXPECT_EQ(found[1].Number, 3u);
  EXPECT_EQ(found[1].Lead, "Listing 005");
  EXPECT_EQ(found[1].Source, "ZRK.REP");
  EXPECT_TRUE(FindQueuedListings("ZRK", "   ").empty());
  EXPECT_TRUE(FindQueuedListings("ZRK", "8").empty());
  // Removed as a Del in the queue window removes them, the last first.
  ASSERT_TRUE(Ok(RemoveQueuedMessage("ZRK", found[1].Number, found[1].Bytes)));
  ASSERT_TRUE(Ok(RemoveQueuedMessage("ZRK", found[0].Number, found[0].Bytes)));
  const auto left = FindQueuedListings("ZRK", "7");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Number, 1u);
  EXPECT_TRUE(FindQueuedListings("ZRK", "5").empty());
}

}  // namespace
