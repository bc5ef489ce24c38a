// The board's conference list read from CONTROL.DAT, as the file and out of the board's packet.
#include "qwk/archive/control_dat.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "qwk_fixture.h"

namespace {
using qwk_test::TQwkDirTest;

// The lines up to and including the conference count, then Rest.
std::string Control(const std::string& Count, const std::string& Rest, const char* End = "\r\n") {
  std::string t;
  for (const char* l : {"QUENDRAVIK BBS", "Korla", "555 014-7200", "Sysop Name", "4711,ZRK", "01-03-2027,13:00:00",
                        "ANNA BERG", "", "0", "120"})
    t += std::string(l) + End;
  return t + Count + End + Rest;
}

TEST(ControlDat, ReadsEveryConferenceOrNamesTheLineThatIsWrong) {
  const struct {
    std::string Text;
    std::string Want;  // "number name|..." or the reason
  } cases[] = {
      {Control("2", "0\r\nMain Board\r\n90\r\nMODERATORS  \r\n1234\r\nLISTS\r\nWELCOME\r\nNEWS\r\nGOODBYE\r\n"),
       "0 Main Board|90 MODERATORS|1234 LISTS|"},
      {Control("0", "90\nMODERATORS\n", "\n"), "90 MODERATORS|"},  // LF only, no file names at the end
      {Control(" 1 ", "7\r\n\r\n8\r\nEIGHT"), "7 |8 EIGHT|"},     // a blank name; no line end at the end
      {Control("2", "0\r\nMain\r\n90\r\nMODERATORS\r\n"), "CONTROL.DAT, line 16: missing: the file lists 2 of its 3 conferences"},
      {Control("x", ""), "CONTROL.DAT, line 11: the conference count \"x\" is not a number"},
      {Control("0", "9x\r\nNINE\r\n"), "CONTROL.DAT, line 12: the conference number \"9x\" is not a number"},
      {Control("0", "70000\r\nBIG\r\n"), "CONTROL.DAT, line 12: the conference number \"70000\" is not a number"},
      {"QUENDRAVIK BBS\r\nKorla\r\n", "CONTROL.DAT, line 3: missing (the file ends before the conference count)"},
  };
  for (const auto& c : cases) {
    auto board = ParseControlDat(c.Text);
    // Holds either the reason or the conferences joined into one string, so a single comparison
    // serves good and bad input.
    std::string got;
    if (!board) got = board.Reason();
    else
      for (const TBoardConference& conf : board->Conferences) got += std::to_string(conf.Number) + " " + conf.Name + "|";
    EXPECT_EQ(got, c.Want) << c.Text;
  }
  auto board = ParseControlDat(Control("0", "90\r\nMODERATORS\r\n"));
  ASSERT_TRUE(board);
  EXPECT_EQ(board->BbsName, "QUENDRAVIK BBS");
  // The id is what follows the comma in "4711,ZRK".
  EXPECT_EQ(board->BbsId, "ZRK");
  // Find gives a null pointer for an unlisted number, so this must stop the test before the next
  // line dereferences it.
  ASSERT_NE(board->Find(90), nullptr);
  EXPECT_EQ(board->Find(90)->Name, "MODERATORS");
  EXPECT_EQ(board->Find(91), nullptr);
}

class BoardControlTest : public TQwkDirTest {};

TEST_F(BoardControlTest, TheBoardsPacketFirstThenControlDatBesideTheReplyPacket) {
  // Finding neither a packet nor a CONTROL.DAT is no failure: the call succeeds with a board that
  // is not Known, and conferences then show as bare numbers.
  auto none = ReadBoardControl("", "ZRK");
  ASSERT_TRUE(none) << none.Reason();
  EXPECT_FALSE(none->Known());
  EXPECT_EQ(ConferenceWithName(*none, 90), "90");

  WriteFile("control.dat", Control("0", "90\r\nBESIDE\r\n"));
  auto beside = ReadBoardControl("", "ZRK");
  ASSERT_TRUE(beside) << beside.Reason();
  EXPECT_EQ(beside->Source, "control.dat");
  EXPECT_EQ(ConferenceWithName(*beside, 90), "90 BESIDE");

  // The board's packet, zipped here from a CONTROL.DAT of its own, wins over the loose file.
  mkdir("pack", 0700);
  WriteFile("pack/CONTROL.DAT", Control("1", "90\r\nMODERATORS\r\n12\r\nGARDEN\r\n"));
  // The cd happens in the child shell only, so the test's own directory stays. Zipping from inside
  // pack stores the member without a folder in its name.
  ASSERT_EQ(std::system("cd pack && zip -q ../zrk.qwk CONTROL.DAT"), 0);
  auto packet = ReadBoardControl("", "ZRK");
  ASSERT_TRUE(packet) << packet.Reason();
  EXPECT_EQ(packet->Source, "zrk.qwk");
  EXPECT_EQ(ConferenceWithName(*packet, 12), "12 GARDEN");
  // A number the list lacks falls back to the number alone.
  EXPECT_EQ(ConferenceWithName(*packet, 13), "13");
  // Found in another directory too, named from it.
  auto there = ReadBoardControl(Dir, "ZRK");
  ASSERT_TRUE(there) << there.Reason();
  EXPECT_EQ(there->Source, "zrk.qwk");
}

TEST_F(BoardControlTest, TheBoardsPacketNamedApartWinsWhereverItLies) {
  mkdir("down", 0700);
  WriteFile("down/CONTROL.DAT", Control("0", "90\r\nFROM DOWN\r\n"));
  ASSERT_EQ(std::system("cd down && zip -q ZRK.QWK CONTROL.DAT"), 0);
  // A rival list in the current directory; it must lose to whatever SetBoardPacket names.
  WriteFile("CONTROL.DAT", Control("0", "90\r\nBESIDE\r\n"));
  SetBoardPacket(Dir + "/down/zrk.qwk");  // found in any case
  auto named = ReadBoardControl("", "ZRK");
  // The named file may also be a plain CONTROL.DAT instead of a packet.
  SetBoardPacket(Dir + "/down/CONTROL.DAT");
  auto file = ReadBoardControl("", "ZRK");
  // A named file that does not exist is an error; the CONTROL.DAT beside is not used in its place.
  SetBoardPacket(Dir + "/down/NONE.QWK");
  auto none = ReadBoardControl("", "ZRK");
  // Cleared before the first ASSERT, since a failing one returns at once and would leave the
  // setting to later tests.
  SetBoardPacket("");
  ASSERT_TRUE(named) << named.Reason();
  EXPECT_EQ(named->Source, "ZRK.QWK");
  EXPECT_EQ(ConferenceWithName(*named, 90), "90 FROM DOWN");
  ASSERT_TRUE(file) << file.Reason();
  EXPECT_EQ(ConferenceWithName(*file, 90), "90 FROM DOWN");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.Reason(), Dir + "/down/NONE.QWK: no such file");
}

TEST_F(BoardControlTest, APacketWithoutOrWithADamagedControlDatIsTold) {
  WriteFile("NEWS", "news\r\n");
  ASSERT_EQ(std::system("zip -q ZRK.QWK NEWS"), 0);
  auto missing = ReadBoardControl("", "ZRK");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Reason(), "ZRK.QWK holds no CONTROL.DAT");

  WriteFile("CONTROL.DAT", Control("3", "90\r\nMODERATORS\r\n"));
  // zip adds to the archive that is there, so the packet now holds NEWS and CONTROL.DAT.
  ASSERT_EQ(std::system("zip -q ZRK.QWK CONTROL.DAT"), 0);
  auto damaged = ReadBoardControl("", "ZRK");
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.Reason(), "ZRK.QWK: CONTROL.DAT, line 14: missing: the file lists 1 of its 4 conferences");

  WriteFile("ZRK.QWK", "not a zip");
  auto broken = ReadBoardControl("", "ZRK");
  ASSERT_FALSE(broken);
  // rfind from position 0 compares the start only; the text after the exit code is left open.
  EXPECT_EQ(broken.Reason().rfind("ZRK.QWK: unzip ended with exit code 9", 0), 0u) << broken.Reason();
}

}  // namespace
