/*
 * Checks the command line parser with tables of arguments and the action, operands, settings and
 * error text each must give. Parse puts a program name in front of the arguments and calls
 * ParseCommandLine, and Shown turns the same arguments into the label of a failed case. The cases
 * share no state, so rows can be added or reordered freely. The prefix matcher is also tested by
 * itself with a list of names of its own, and the last test looks into the usage, version and hint
 * texts.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using A = TCommandAction;

// The arguments after the program name, parsed as the program's command line.
TCommandLine Parse(const std::vector<const char*>& Args) {
  // The parser gets the arguments as main would, with the program name at index 0. No null pointer
  // is added at the end, so it has to go by the count.
  std::vector<const char*> argv{"kormail"};
  argv.insert(argv.end(), Args.begin(), Args.end());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The arguments as a failed case names them.
std::string Shown(const std::vector<const char*>& Args) {
  std::string shown;
  // The brackets make an empty argument visible: it shows as " []", while no arguments at all give
  // an empty label.
  for (const char* a : Args) shown += std::string(" [") + a + "]";
  return shown;
}

// One row of the first table. Error is empty where parsing has to succeed.
struct Case {
  std::vector<const char*> Args;  // after the program name
  A Action;
  std::vector<std::string> Operands;
  std::string Error;
  // An empty list means "not checked", so a row cannot demand that there be no places; for Run the
  // number of places is compared anyway.
  std::vector<TTextPlace> Places = {};  // checked when given
};

TEST(CommandLine, ParsesOptionsAndFileNames) {
  const Case cases[] = {
      {{}, A::Run, {}, ""},
      {{"a.Kor", "b.Kor"}, A::Run, {"a.Kor", "b.Kor"}, ""},
      {{"--help"}, A::Help, {}, ""},
      {{"-h"}, A::Help, {}, ""},
      {{"--version"}, A::Version, {}, ""},
      {{"-V"}, A::Version, {}, ""},
      {{"a.Kor", "--version", "--bogus"}, A::Version, {}, ""},  // the first action wins
      {{"-Vh"}, A::Version, {}, ""},
      // "-" alone and anything after "--" are names, even when they look like options.
      {{"-"}, A::Run, {"-"}, ""},
      {{"--", "--help", "-x", "--"}, A::Run, {"--help", "-x", "--"}, ""},
      {{"a", "--", "-"}, A::Run, {"a", "-"}, ""},
      {{"--bogus"}, A::Error, {}, "unrecognized option '--bogus'"},
      {{"a.Kor", "--hel"}, A::Help, {}, ""},  // a prefix of --help
      {{"--help=yes"}, A::Error, {}, "option '--help' doesn't allow an argument"},
      {{"--nope=1"}, A::Error, {}, "unrecognized option '--nope=1'"},
      {{"-x"}, A::Error, {}, "invalid option -- 'x'"},
      {{"-xh"}, A::Error, {}, "invalid option -- 'x'"},
      {{""}, A::Error, {}, "empty file name"},
      {{"--list"}, A::List, {}, ""},
      {{"--list", "old.rep"}, A::List, {"old.rep"}, ""},
      {{"--list", "--", "-x.REP"}, A::List, {"-x.REP"}, ""},
      {{"--list", "a", "--help"}, A::Help, {}, ""},
      {{"--list", "a", "b"}, A::Error, {}, "'--list' takes one FILE, not more"},
      {{"a.Kor", "--list"}, A::Error, {}, "'--list' opens no files; name the packet after it"},
      {{"--list", "--list"}, A::Error, {}, "option '--list' given twice"},
      {{"--list=a"}, A::Error, {}, "option '--list' doesn't allow an argument"},
      // Long options shortened to a prefix that names one option only.
      {{"--vers"}, A::Version, {}, ""},
      {{"--h"}, A::Help, {}, ""},
      {{"--lis", "old.rep"}, A::List, {"old.rep"}, ""},
      {{"--lis=x"}, A::Error, {}, "option '--list' doesn't allow an argument"},
      {{"--li", "old.rep"}, A::Error, {}, "option '--li' is ambiguous; possibilities: '--list' '--lines'"},
      {{"--list", "--encoding=cp437"}, A::Error, {}, "option '--encoding' does not go with '--list'"},
      {{"--add", "a.Kor"}, A::Error, {}, "option '--add' goes with '--send FILE'"},
      {{"--versions"}, A::Error, {}, "unrecognized option '--versions'"},
      // +LINE and +LINE,COLUMN place the cursor in the file named next.
      {{"+5", "listing.Kor"}, A::Run, {"listing.Kor"}, "", {{5, 0}}},
      {{"a", "+5,3", "b"}, A::Run, {"a", "b"}, "", {{0, 0}, {5, 3}}},
      {{"+,7", "a", "+2", "+9", "b"}, A::Run, {"a", "b"}, "", {{0, 7}, {9, 0}}},
      {{"+5", "--", "a"}, A::Run, {"a"}, "", {{5, 0}}},
      {{"--", "+5"}, A::Run, {"+5"}, "", {{0, 0}}},
      {{"+5x", "+", "+1,2,3"}, A::Run, {"+5x", "+", "+1,2,3"}, "", {{}, {}, {}}},
      {{"a", "+5"}, A::Error, {}, "'+5' is not followed by a FILE"},
      {{"+5", "--list"}, A::Error, {}, "'--list' opens no files; name the packet after it"},
  };
  // The table fixes which argument decides: "--version" ends the parsing before "--bogus" is
  // looked at, and "-xh" fails at x without reaching h. For "+2 +9 b" the later place counts, and
  // a line or column that is not given is 0, so "+,7" becomes {0, 7}.
  for (const Case& c : cases) {
    const std::string shown = Shown(c.Args);
    const TCommandLine cl = Parse(c.Args);
    EXPECT_EQ(cl.Action, c.Action) << shown;
    // Operands are compared only for the actions that use them; what help, version or an error
    // leaves there is not fixed by this test.
    if (c.Action == A::Run || c.Action == A::List) {
      EXPECT_EQ(cl.Operands, c.Operands) << shown;
    }
    if (c.Action == A::Run) {
      // Places runs parallel to Operands, with one entry for each file even when no place was
      // given: "a +5,3 b" gives {0, 0} for a and {5, 3} for b.
      EXPECT_EQ(cl.Places.size(), cl.Operands.size()) << shown;
    }
    if (!c.Places.empty()) {
      EXPECT_EQ(cl.Places, c.Places) << shown;
    }
    // Compared for every action, so a successful parse must also leave the error empty.
    EXPECT_EQ(cl.Error, c.Error) << shown;
  }
}

// Every long option of every mode, whole and shortened, through the one parser: what each
// one's shortest unambiguous prefix sets, and the prefixes that name several.
TEST(CommandLine, EveryLongOptionTakesItsShortestUnambiguousPrefix) {
  struct {
    std::vector<const char*> Args;
    A Action;
    std::string Error;
    // Looks at the field the option is meant to set. It stays null in rows where the action and
    // the error say enough.
    std::function<bool(const TCommandLine&)> Holds = nullptr;
  } cases[] = {
      {{"--h"}, A::Help, ""},
      {{"--v"}, A::Version, ""},
      {{"--lis", "P.REP"}, A::List, "", [](auto& c) { return c.Operands == std::vector<std::string>{"P.REP"}; }},
      {{"--e", "cp437", "a"}, A::Run, "", [](auto& c) { return c.Encoding == TTextEncoding::Cp437; }},
      {{"--s", "F.Kor"}, A::Send, "", [](auto& c) { return c.Send.File == "F.Kor"; }},
      {{"--sen=F.Kor"}, A::Send, "", [](auto& c) { return c.Send.File == "F.Kor"; }},
      {{"--sen", "F", "--lin", "2-4"}, A::Send, "", [](auto& c) { return c.Send.FirstLine == 2 && c.Send.LastLine == 4; }},
      {{"--sen", "F", "--c", "42"}, A::Send, "", [](auto& c) { return c.Send.Conference == "42"; }},
      {{"--sen", "F", "--q", "OWL"}, A::Send, "", [](auto& c) { return c.Send.QwkName == "OWL"; }},
      {{"--sen", "F", "--u=Bob"}, A::Send, "", [](auto& c) { return c.Send.UserID == "Bob"; }},
      {{"--sen", "F", "--ph", "555 123-4567"}, A::Send, "", [](auto& c) { return c.Send.Telephone == "555 123-4567"; }},
      {{"--sen", "F", "--pr"}, A::Send, "", [](auto& c) { return c.Send.Public == false; }},
      {{"--sen", "F", "--pu"}, A::Send, "", [](auto& c) { return c.Send.Public == true; }},
      {{"--sen", "F", "--r"}, A::Send, "", [](auto& c) { return c.Send.Queued == TQueuedAnswer::Replace; }},
      {{"--send", "F", "--rep"}, A::Send, "", [](auto& c) { return c.Send.Queued == TQueuedAnswer::Replace; }},
      {{"--send", "F", "--ad"}, A::Send, "", [](auto& c) { return c.Send.Queued == TQueuedAnswer::Add; }},
      {{"--le", "new", "--send", "F"}, A::Send, "", [](auto& c) { return c.Send.Left == TLeftAnswer::StartNewPacket; }},
      // Options given before --send count as well; help still wins.
      {{"--a", "--s", "F", "--hel"}, A::Help, ""},
      // Prefixes that name several options.
      {{"--l"}, A::Error, "option '--l' is ambiguous; possibilities: '--list' '--lines' '--left-reply'"},
      {{"--p"}, A::Error, "option '--p' is ambiguous; possibilities: '--packet-dir' '--phone' '--private' '--public'"},
      {{"--pa=up", "--sen", "F"}, A::Send, "", [](auto& c) { return c.Send.PacketDir == "up"; }},
      {{"--send", "F", "--li=1-2"}, A::Error, "option '--li' is ambiguous; possibilities: '--list' '--lines'"},
      {{"--send", "F", "--x"}, A::Error, "unrecognized option '--x'"},
      {{"--"}, A::Run, ""},
      // +LINE forms.
      {{"+5", "a"}, A::Run, "", [](auto& c) { return c.Places == std::vector<TTextPlace>{{5, 0}}; }},
      {{"+5,3", "a"}, A::Run, "", [](auto& c) { return c.Places == std::vector<TTextPlace>{{5, 3}}; }},
      {{"+,3", "a"}, A::Run, "", [](auto& c) { return c.Places == std::vector<TTextPlace>{{0, 3}}; }},
      {{"+0", "a"}, A::Run, "", [](auto& c) { return c.Places == std::vector<TTextPlace>{{0, 0}}; }},
      {{"+1234567890", "a"}, A::Run, "", [](auto& c) { return c.Operands.size() == 2; }},  // too long: a name
      {{"+5", "--list"}, A::Error, "'--list' opens no files; name the packet after it"},
      {{"+5", "--send", "F"}, A::Error, "unexpected argument '+5' (the listing is named by --send FILE)"},
  };
  // A prefix must be long enough to rule out every other option: "--l" fits three, "--li" still
  // fits list and lines, and "--lis" or "--lin" settles it. The place rows also fix a limit:
  // "+1234567890" has too many digits, so it is taken as a file name and the row expects two
  // operands.
  for (const auto& c : cases) {
    const std::string shown = Shown(c.Args);
    const TCommandLine cl = Parse(c.Args);
    EXPECT_EQ(cl.Action, c.Action) << shown;
    EXPECT_EQ(cl.Error, c.Error) << shown;
    // A null function has to be skipped, since calling an empty std::function throws.
    if (c.Holds) {
      EXPECT_TRUE(c.Holds(cl)) << shown;
    }
  }
}

TEST(CommandLine, ALongOptionIsNamedByItsWholeNameOrAnUnambiguousPrefix) {
  // A table with shared prefixes, as the program's own has none yet.
  const std::vector<std::string_view> names{"list", "line", "lines", "help"};
  // Found is the whole name, or empty when nothing or more than one name fits. Candidates is
  // filled only in the second case, which is how a caller tells an unknown option from an
  // ambiguous one.
  struct {
    const char* Given;
    std::string_view Found;
    std::vector<std::string_view> Candidates;
  } cases[] = {
      {"help", "help", {}},     {"he", "help", {}},
      {"line", "line", {}},     // whole, though "lines" begins with it too
      {"lines", "lines", {}},   {"linesx", "", {}},
      {"lin", "", {"line", "lines"}},
      {"li", "", {"list", "line", "lines"}},
      {"lis", "list", {}},      {"", "", {}},
  };
  for (const auto& c : cases) {
    // A new list for each case, so that names left from an ambiguous one cannot turn up in the
    // next.
    std::vector<std::string_view> candidates;
    EXPECT_EQ(MatchLongOption(c.Given, names, candidates), c.Found) << c.Given;
    // The candidates come in the order of the table, not of the alphabet: "li" gives list, line,
    // lines. An empty text begins every name but has to give no match and no candidates.
    EXPECT_EQ(candidates, c.Candidates) << c.Given;
  }
}

TEST(CommandLine, EncodingOverridesTheGuess) {
  struct {
    std::vector<const char*> Args;
    // Without the option this is nullopt, which differs from either encoding and leaves the choice
    // open.
    std::optional<TTextEncoding> Encoding;
    std::vector<std::string> Operands;
    std::string Error;
  } cases[] = {
      {{"a.Kor"}, std::nullopt, {"a.Kor"}, ""},
      {{"--encoding=utf-8", "a.Kor"}, TTextEncoding::Utf8, {"a.Kor"}, ""},
      {{"a.Kor", "--encoding", "CP437", "b.Kor"}, TTextEncoding::Cp437, {"a.Kor", "b.Kor"}, ""},
      {{"--encoding=cp437", "--encoding=utf8"}, TTextEncoding::Utf8, {}, ""},  // the last one counts
      {{"--", "--encoding=utf-8"}, std::nullopt, {"--encoding=utf-8"}, ""},
      {{"--encoding=latin1"}, std::nullopt, {}, "invalid encoding 'latin1' (use utf-8 or cp437)"},
      {{"--encoding"}, std::nullopt, {}, "option '--encoding' requires an argument (utf-8 or cp437)"},
      {{"--encodingx"}, std::nullopt, {}, "unrecognized option '--encodingx'"},
      {{"--enc=cp437", "a.Kor"}, TTextEncoding::Cp437, {"a.Kor"}, ""},  // shortened like the rest
      {{"--e", "utf-8"}, TTextEncoding::Utf8, {}, ""},
  };
  for (const auto& c : cases) {
    const std::string shown = Shown(c.Args);
    const TCommandLine cl = Parse(c.Args);
    EXPECT_EQ(cl.Error, c.Error) << shown;
    // The rows have no action of their own: an error text means Error, and without one the files
    // are to be opened.
    EXPECT_EQ(cl.Action, c.Error.empty() ? A::Run : A::Error) << shown;
    // After an error neither the encoding nor the operands are checked.
    if (c.Error.empty()) {
      EXPECT_EQ(cl.Encoding, c.Encoding) << shown;
      EXPECT_EQ(cl.Operands, c.Operands) << shown;
    }
  }
  // The usage text has to mention the option as well.
  EXPECT_NE(UsageText().find("--encoding=ENC"), std::string::npos);
}

TEST(CommandLine, PacketDirNamesTheFolderBeforeOrAfterList) {
  struct {
    std::vector<const char*> Args;
    A Action;
    // Stays nullopt when the option has no folder. "--packet-dir=" with nothing after the sign
    // counts as a missing argument, not as an empty folder name.
    std::optional<std::string> Dir;
    std::vector<std::string> Operands;
    std::string Error;
  } cases[] = {
      {{"--packet-dir=/m/up", "a.Kor"}, A::Run, "/m/up", {"a.Kor"}, ""},
      {{"--packet-dir", "up", "a.Kor"}, A::Run, "up", {"a.Kor"}, ""},
      {{"--pa=up"}, A::Run, "up", {}, ""},  // shortened like the rest
      {{"--packet-dir=up", "--list"}, A::List, "up", {}, ""},
      {{"--list", "--packet-dir", "up"}, A::List, "up", {}, ""},
      {{"--list", "--packet-dir=up", "ZRK.MSG"}, A::List, "up", {"ZRK.MSG"}, ""},
      {{"--packet-dir"}, A::Error, std::nullopt, {}, "option '--packet-dir' requires an argument (the folder of the reply packet)"},
      {{"--packet-dir="}, A::Error, std::nullopt, {}, "option '--packet-dir' requires an argument (the folder of the reply packet)"},
  };
  for (const auto& c : cases) {
    const std::string shown = Shown(c.Args);
    const TCommandLine cl = Parse(c.Args);
    EXPECT_EQ(cl.Error, c.Error) << shown;
    EXPECT_EQ(cl.Action, c.Action) << shown;
    // Compared for the failing rows too, unlike in the encoding test: a refused option must leave
    // the folder unset.
    EXPECT_EQ(cl.PacketDir, c.Dir) << shown;
    EXPECT_EQ(cl.Operands, c.Operands) << shown;
  }
}

TEST(CommandLine, HelpNamesTheOptionsTheToolsAndTheManual) {
  // Only fragments of the text are looked for, so the wording around them can change without
  // breaking the test.
  std::string usage = UsageText();
  for (const char* part : {"Usage: kormail [OPTION]... [[+LINE[,COLUMN]] FILE]...", "+LINE,COLUMN",
                           "directory kormail was started in", "--help", "--version", "--list [PACKET]",
                           "'zip'", "'unzip'", "PATH", "man kormail", "KORMAIL.HLP"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  // rfind with position 0 can match only at the very start, so this tests the beginning of the
  // text and leaves the version that follows it open.
  EXPECT_EQ(VersionText().rfind("kormail (Korla Mail) ", 0), 0u);
  EXPECT_NE(UsageHint().find("kormail --help"), std::string::npos);
}

}  // namespace
