// What "Where to send Message" says of the conference number typed, by the board's list.
#include "mailer/board_conferences.h"

#include <gtest/gtest.h>

namespace {
TEST(BoardConferences, TheNameOfTheNumberTypedAndTheQuestionForOneTheBoardLacks) {
  TBoardControl board;
  board.BbsName = "QUENDRAVIK BBS";
  board.Source = "ZRK.QWK";
  board.Conferences = {{90, "MODERATORS"}, {1234, "LISTS"}};
  const struct {
    std::string Typed, Line;
    bool Asks;
  } cases[] = {
      {"90", "= MODERATORS", false},   {" 90 ", "= MODERATORS", false}, {"090", "= MODERATORS", false},
      {"1234", "= LISTS", false},      {"91", "not a conference of QUENDRAVIK BBS", true},
      {"", "", false},                 {"9x", "", false},  // the field's validator refuses it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConferenceNameLine(board, c.Typed), c.Line) << c.Typed;
    EXPECT_EQ(!UnknownConferenceQuestion(board, c.Typed).empty(), c.Asks) << c.Typed;
  }
  EXPECT_EQ(UnknownConferenceQuestion(board, "91"),
            "Conference 91 is not one of the conferences of QUENDRAVIK BBS that ZRK.QWK lists.\x0D\x0D"
            "Queue the message for conference 91 all the same?");
  // Without the board's list nothing is said or asked.
  EXPECT_EQ(ConferenceNameLine(TBoardControl{}, "91"), "");
  EXPECT_EQ(UnknownConferenceQuestion(TBoardControl{}, "91"), "");
}
}  // namespace
