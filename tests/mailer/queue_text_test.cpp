// The queue window's lines and read view: what the board will see of each queued message.
#include "mailer/queue_text.h"

#include <gtest/gtest.h>

#include "qwk/record/reply_file.h"

namespace {
// Builds queued messages and a board's conference list in memory and compares the text made from
// them. Entry pairs a header from BuildMsgHeader with a body padded to 128-byte blocks; it adds
// 128 - size % 128 blanks, so a body that already fills its blocks gets one block more. Entry and
// Board then go together into QueueLine and MessageReadText, which look up the header's conference
// number in the board's list.
TQueueEntry Entry(const std::string& Body, uint16_t Conf, const char* Status, uint32_t Number = 1) {
  char h[QwkBlockSize];
  BuildMsgHeader(h, "QUENDRAVIK @ 555 014-7200", "ANNA BERG", "##Korla Conf List Update", Status,
                 static_cast<uint16_t>(Body.size()), Conf, "01-03-27", "13:29", std::string(12, ' '), 0, false, false,
                 1);
  TQueueEntry e;
  e.Message.Number = Number;
  e.Message.Header.assign(h, QwkBlockSize);
  e.Message.Text = Body + std::string(128 - Body.size() % 128, ' ');
  e.InPacket = true;
  return e;
}

// This is 119 bytes long, so Entry adds 9 blanks to reach 128; the queue line must still show 119.
const std::string Upload =
    "#DBMAIL#KORMAIL# Upload to KORLA Conf List Database#DBC#1.0#APC#123 \xE3GARDEN \xE3The Garden \xE3"
    "#TEXT# \xE3MODERATOR: Anna Berg \xE3";

// Conference 91 must stay out of this list, since the read view test needs a number the board does
// not have.
TBoardControl Board() {
  TBoardControl b;
  b.Source = "ZRK.QWK";
  b.Conferences = {{90, "MODERATORS"}, {12, "A VERY LONG CONFERENCE NAME"}};
  return b;
}

TEST(QueueText, EachLineShowsWhatTheBoardWillSee) {
  const struct {
    TQueueEntry E;
    TBoardControl B;
    size_t Count;
    std::string Want;
  } cases[] = {
      {Entry(Upload, 90, " "), Board(), 1,
       "  1 123 GARDEN   90 MODERATORS  pub 01-03-27 13:29 ##Korla Conf L    " + std::to_string(Upload.size()) + " yes"},
      // Without the board's list: the number alone; private; a long name cut to the column.
      {Entry(Upload, 90, "*"), TBoardControl{}, 1, "  1 123 GARDEN   90             prv"},
      {Entry(Upload, 12, " "), Board(), 1, "  1 123 GARDEN   12 A VERY LONG"},
      // A message that is no upload has no listing; a queue of 1000 widens the number column.
      {Entry("Hello \xE3", 90, " ", 1000), Board(), 1000, "1000              90 MODERATORS"},
  };
  for (const auto& c : cases) {
    const std::string line = QueueLine(c.E, c.B, c.Count, 76);
    // The line is compared only as far as Want goes; the limit of 76 is checked on the whole line.
    EXPECT_EQ(line.substr(0, c.Want.size()), c.Want) << line;
    EXPECT_LE(line.size(), 76u);
  }
  EXPECT_EQ(QueueHeading(1, 76), "  # Listing      Board conf     Pub Date           Subject         Bytes Pkt");
  EXPECT_EQ(QueueHeading(1, 30), "  # Listing      Board conf   ");  // a narrow window cuts the line
  EXPECT_EQ(QueueDetail(Entry(Upload, 90, " "), 200),
            "To: QUENDRAVIK @ 555 014-7200  From: ANNA BERG  Subject: ##Korla Conf List Update");
}

TEST(QueueText, TheReadViewPutsTheHeaderFieldsAboveTheText) {
  // Entry puts 1 in each header as the message number, so the 2 shown here comes from
  // Message.Number.
  EXPECT_EQ(MessageReadText(Entry(Upload, 90, " ", 2), Board(), 3, "ZRK.REP"),
            " Msg#: 2 of 3 in ZRK.REP\n"
            " Date: 01-03-27 13:29  public\n"
            " From: ANNA BERG\n"
            "   To: QUENDRAVIK @ 555 014-7200\n"
            " Subj: ##Korla Conf List Update\n"
            " Conf: 90 MODERATORS\n" +
                std::string(79, '-') +
                "\n#DBMAIL#KORMAIL# Upload to KORLA Conf List Database#DBC#1.0#APC#123\nGARDEN\nThe Garden\n"
                "#TEXT#\nMODERATOR: Anna Berg\n");
  TQueueEntry local = Entry(Upload, 91, "*");
  local.InPacket = false;
  const std::string t = MessageReadText(local, Board(), 1, "ZRK.MSG");
  EXPECT_NE(t.find(" Msg#: 1 of 1 in ZRK.MSG (not yet in the packet)\n Date: 01-03-27 13:29  private\n"), std::string::npos) << t;
  EXPECT_NE(t.find(" Conf: 91 (not one of ZRK.QWK's)\n"), std::string::npos) << t;
}

}  // namespace
