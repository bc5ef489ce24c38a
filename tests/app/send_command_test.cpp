// The options of kormail --send: what each sets, and the bad ones (exit status 2).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/send_command.h"

namespace {

// Puts the program name in front, since the parser is handed an argv whose first entry is the
// program. The list is taken by value, so the insertion stays local. Both outputs are overwritten
// whether or not the parse succeeds; the result is true only when the action came out as Send.
bool Parse(std::vector<const char*> args, TSendRequest& r, std::string& error) {
  args.insert(args.begin(), "kormail");
  TCommandLine cl = ParseCommandLine(static_cast<int>(args.size()), args.data());
  r = cl.Send;
  error = cl.Error;
  return cl.Action == TCommandAction::Send;
}

TEST(SendCommandOptions, EveryOptionSetsItsValue) {
  TSendRequest r;
  std::string error;
  // Mixes the two spellings, a value as the next argument and a value after '='. The ASSERT ends
  // the test on a failed parse, before the optionals below are dereferenced.
  ASSERT_TRUE(Parse({"--send", "GARDEN.Kor", "--lines", "3-9", "--conference=42", "--qwk", "OWL", "--user",
                     "Bob Sysop", "--phone", "555 123-4567", "--private", "--replace", "--left-reply", "add"},
                    r, error))
      << error;
  EXPECT_EQ(r.File, "GARDEN.Kor");
  EXPECT_EQ(r.FirstLine, 3u);
  EXPECT_EQ(r.LastLine, 9u);
  EXPECT_EQ(*r.Conference, "42");
  EXPECT_EQ(*r.QwkName, "OWL");
  EXPECT_EQ(*r.UserID, "Bob Sysop");
  EXPECT_EQ(*r.Telephone, "555 123-4567");
  // One optional flag holds both choices: --private stores false, --public true.
  EXPECT_EQ(*r.Public, false);
  EXPECT_EQ(r.Queued, TQueuedAnswer::Replace);
  EXPECT_EQ(r.Left, TLeftAnswer::AddToThem);

  // Reuses r on purpose: Parse assigns the whole request, so the 42 from the first call must be
  // gone below. A repeated --add is accepted, unlike a repeated --send.
  ASSERT_TRUE(Parse({"--send=x.Kor", "--lines", "5", "--add", "--public", "--add"}, r, error)) << error;
  // A single number is a range of one line: "5" gives 5 to 5.
  EXPECT_EQ(r.FirstLine, 5u);
  EXPECT_EQ(r.LastLine, 5u);
  EXPECT_EQ(r.Queued, TQueuedAnswer::Add);
  EXPECT_EQ(*r.Public, true);
  EXPECT_FALSE(r.Conference.has_value());
  EXPECT_EQ(r.Left, TLeftAnswer::None);
}

TEST(SendCommandOptions, BadOptionsSayWhy) {
  // Why is only a part of the expected message. Some values sit just past a limit: conference 9001
  // against 9000, a user ID of 26 characters against 25.
  const struct {
    std::vector<const char*> Args;
    const char* Why;
  } cases[] = {
      {{"--lines", "1-2"}, "option '--lines' goes with '--send FILE'"},
      {{"--send"}, "option '--send' requires an argument (FILE)"},
      {{"--send", ""}, "empty file name"},
      {{"--send", "a", "--send", "b"}, "given twice"},
      {{"--send", "a", "b"}, "unexpected argument 'b'"},
      {{"a.Kor", "--send", "b"}, "unexpected argument 'a.Kor'"},
      {{"--send", "a", "+5"}, "unexpected argument '+5'"},
      {{"--send", "a", "--list"}, "'--list' and '--send' exclude each other"},
      {{"--send", "a", "--encoding=latin1"}, "invalid encoding 'latin1'"},
      {{"--send", "a", "--bogus"}, "unrecognized option '--bogus'"},
      {{"--send", "a", "--lines", "9-3"}, "1 <= A <= B"},
      {{"--send", "a", "--lines", "0-3"}, "1 <= A <= B"},
      {{"--send", "a", "--lines", "x"}, "1 <= A <= B"},
      {{"--send", "a", "--conference", "9001"}, "1 to 9000"},
      {{"--send", "a", "--conference", "0"}, "1 to 9000"},
      {{"--send", "a", "--qwk", "../X"}, "a QWK name is"},
      {{"--send", "a", "--user", "  "}, "can not be blank"},
      {{"--send", "a", "--user", "12345678901234567890123456"}, "at most 25"},
      {{"--send", "a", "--phone", "5551234567"}, "### ###-####"},
      {{"--send", "a", "--private", "--public"}, "exclude each other"},
      {{"--send", "a", "--replace", "--add"}, "exclude each other"},
      {{"--send", "a", "--add=yes"}, "doesn't allow an argument"},
      {{"--send", "a", "--left-reply", "maybe"}, "new or add"},
  };
  for (const auto& c : cases) {
    TSendRequest r;
    std::string error;
    // EXPECT rather than ASSERT, so one failing case does not hide the rest.
    EXPECT_FALSE(Parse(c.Args, r, error)) << c.Why;
    EXPECT_NE(error.find(c.Why), std::string::npos) << c.Why << " -> " << error;
  }
}

}  // namespace
