// What Preview Qwk shows: the long lines it warns about and the text it builds.
#include <gtest/gtest.h>

#include <string>

#include "mailer/preview_text.h"

namespace {

// Builds message bodies whose lines each end with a blank and the byte E3, and checks two
// functions on them. LongLines gives the number and width of lines wider than 79 columns.
// PreviewText takes one filled TPreviewInput and returns a single text with the fields, the
// warnings and the body, in which those line ends have become newlines.
std::string Qwk(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + " \xE3";
  return out;
}

TEST(PreviewText, LongLinesAreThoseOver79Columns) {
  const std::string l79(79, 'x'), l80(80, 'y');
  const auto found = LongLines(Qwk({"short", l79, l80, "\t" + std::string(72, 'z'), "a\tb"}));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Line, 3u);
  EXPECT_EQ(found[0].Columns, 80u);
  EXPECT_EQ(found[1].Line, 4u);  // the tab counts to column 8
  EXPECT_EQ(found[1].Columns, 80u);
  EXPECT_TRUE(LongLines("").empty());
}

TEST(PreviewText, FieldsWarningsAndTheBodyLineByLine) {
  TPreviewInput in;
  in.Details.ConfNo = "123";
  in.Details.ShortName = "GARDEN";
  in.Options.HomeBBS = "ZRK";
  in.Options.PublicMsg = 0;
  in.To = "QUENDRAVIK @ 555 014-7200";
  in.Subject = "##Korla Conf List Update";
  in.From = "ANNA BERG";
  in.Options.SendWhere = 1;
  in.FirstBodyLine = 3;
  in.QwkBody = Qwk({"#DBMAIL#...#APC#123", "GARDEN", "#TEXT#", "Tips", std::string(85, 'w'), "#DBEND#"});
  in.Refusals = {"The character \xE3 at line 4, column 2\x0Dof the listing ends a line"};
  const std::string t = PreviewText(in);
  for (const std::string& want : std::initializer_list<std::string>
       {"  Conf. No:           123\n", "  Short Name:         GARDEN\n", "  Message:            private\n",
        "  Send where:         Home BBS (on KORLA)\n  To:                 QUENDRAVIK @ 555 014-7200\n"
        "  From:               ANNA BERG\n",
        "Lines over 79 columns, which readers such as MultiMail wrap again at 80:\n"
        "    line 5 of the message (line 4 of the window): 85 columns\n",
        "  F9 refuses this: The character \xE3 at line 4, column 2\n    of the listing ends a line\n",
        "\n#DBMAIL#...#APC#123\nGARDEN\n#TEXT#\nTips\n" + std::string(85, 'w') + "\n#DBEND#\n"})
    EXPECT_NE(t.find(want), std::string::npos) << want << "\nin:\n" << t;

  // Both the long line and the refusal have to go before the text says none.
  in.QwkBody = Qwk({"short"});
  in.Refusals.clear();
  EXPECT_NE(PreviewText(in).find("Warnings:\n  none\n"), std::string::npos);
}

}  // namespace
