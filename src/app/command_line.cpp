#include "app/command_line.h"

#include <array>
#include <string_view>
#include <vector>

#include "app/doc_window.h"
#include "app/send_command.h"

#ifndef KORMAIL_VERSION
#define KORMAIL_VERSION "1.0"
#endif

namespace {

// One row per option. An option that ends the parse (help, version) wins over anything
// after it; any other sets the action and the parse goes on, so the file names around it
// become its operands.
struct TOptionSpec {
  std::string_view Long;  // without the leading "--"
  char Short;             // 0: no short form
  TCommandAction Action;
  bool EndsParse;
};

constexpr std::array<TOptionSpec, 3> Options{{
    {"help", 'h', TCommandAction::Help, true},
    {"version", 'V', TCommandAction::Version, true},
    {"list", 0, TCommandAction::List, true},
}};

// --encoding takes a value and sets no action; it is matched by prefix like the rest.
constexpr TOptionSpec EncodingOption{"encoding", 0, TCommandAction::Run, false};

const TOptionSpec* FindLong(std::string_view name, std::vector<std::string_view>& candidates) {
  std::vector<std::string_view> names{EncodingOption.Long};
  for (const auto& o : Options) names.push_back(o.Long);
  std::string_view found = MatchLongOption(name, names, candidates);
  if (found.empty()) return nullptr;
  if (found == EncodingOption.Long) return &EncodingOption;
  for (const auto& o : Options)
    if (o.Long == found) return &o;
  return nullptr;
}

// "+LINE", "+LINE,COLUMN" or "+,COLUMN", each number of digits only.
bool ParsePlace(std::string_view arg, TTextPlace& place) {
  if (arg.size() < 2 || arg[0] != '+') return false;
  std::string_view rest = arg.substr(1);
  size_t comma = rest.find(',');
  std::string_view line = rest.substr(0, comma);
  std::string_view column = comma == rest.npos ? std::string_view() : rest.substr(comma + 1);
  auto number = [](std::string_view digits, int& out) {
    if (digits.empty() || digits.size() > 9) return false;
    out = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    return true;
  };
  TTextPlace p;
  if (!line.empty() && !number(line, p.Line)) return false;
  if (comma != rest.npos && !number(column, p.Column)) return false;
  place = p;
  return true;
}

const TOptionSpec* FindShort(char c) {
  for (const auto& o : Options)
    if (o.Short != 0 && o.Short == c) return &o;
  return nullptr;
}

TCommandLine Fail(std::string why) {
  TCommandLine cl;
  cl.Action = TCommandAction::Error;
  cl.Error = std::move(why);
  return cl;
}

// The value of --encoding (after "=" or as the next argument): the encoding set, or the error
// in why.
void TakeEncodingValue(int argc, const char* const* argv, int& i, std::string_view name, TCommandLine& cl,
                       std::string& why) {
  std::string_view value;
  if (size_t eq = name.find('='); eq != name.npos) value = name.substr(eq + 1);
  else if (i + 1 < argc && argv[i + 1]) value = argv[++i];
  else {
    why = "option '--encoding' requires an argument (utf-8 or cp437)";
    return;
  }
  TTextEncoding e;
  if (!ParseEncodingName(value, e)) why = "invalid encoding '" + std::string(value) + "' (use utf-8 or cp437)";
  else cl.Encoding = e;
}

}  // namespace

std::string_view MatchLongOption(std::string_view given, const std::vector<std::string_view>& names,
                                 std::vector<std::string_view>& candidates) {
  candidates.clear();
  if (given.empty()) return {};
  for (std::string_view n : names) {
    if (n == given) {
      candidates.clear();
      return n;
    }
    if (n.substr(0, given.size()) == given) candidates.push_back(n);
  }
  if (candidates.size() != 1) return {};
  std::string_view only = candidates.front();
  candidates.clear();
  return only;
}

// What follows --list: at most one FILE ("--" may stand before it); help and version still win.
static TCommandLine ParseList(int argc, const char* const* argv, int next, bool filesBefore) {
  TCommandLine cl;
  cl.Action = TCommandAction::List;
  bool optionsEnded = false;
  for (int i = next; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      TCommandLine rest = ParseCommandLine(2, std::array<const char*, 2>{"kormail", argv[i]}.data());
      if (rest.Action == TCommandAction::List) return Fail("option '--list' given twice");
      return rest;
    }
    if (arg.empty()) return Fail("empty file name");
    if (!cl.Operands.empty()) return Fail("'--list' takes one FILE, not more");
    cl.Operands.emplace_back(arg);
  }
  if (filesBefore) return Fail("'--list' opens no files; name the packet after it");
  return cl;
}

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
  TCommandLine cl;
  bool optionsEnded = false;
  TTextPlace place;
  std::string_view placeArg;  // the +LINE still waiting for its file
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    if (!optionsEnded && ParsePlace(arg, place)) {
      placeArg = arg;
      continue;
    }
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      if (arg.empty()) return Fail("empty file name");
      cl.Operands.emplace_back(arg);
      cl.Places.push_back(placeArg.empty() ? TTextPlace{} : place);
      placeArg = {};
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg.substr(0, 2) == "--") {
      std::string_view name = arg.substr(2);
      size_t eq = name.find('=');
      std::vector<std::string_view> candidates;
      const TOptionSpec* o = FindLong(name.substr(0, eq), candidates);
      if (o == &EncodingOption) {
        std::string why;
        TakeEncodingValue(argc, argv, i, name, cl, why);
        if (!why.empty()) return Fail(why);
        continue;
      }
      if (!candidates.empty()) {
        std::string why = "option '" + std::string(arg.substr(0, eq == name.npos ? arg.npos : eq + 2)) +
                          "' is ambiguous; possibilities:";
        for (std::string_view c : candidates) why += " '--" + std::string(c) + "'";
        return Fail(why);
      }
      if (!o) return Fail("unrecognized option '" + std::string(arg) + "'");
      if (eq != name.npos) return Fail("option '--" + std::string(o->Long) + "' doesn't allow an argument");
      if (o->Action == TCommandAction::List)
        return ParseList(argc, argv, i + 1, !cl.Operands.empty() || !placeArg.empty());
      cl.Action = o->Action;
      if (o->EndsParse) return cl;
      continue;
    }
    // A cluster of short options, e.g. "-hV".
    for (char c : arg.substr(1)) {
      const TOptionSpec* o = FindShort(c);
      if (!o) return Fail(std::string("invalid option -- '") + c + "'");
      cl.Action = o->Action;
      if (o->EndsParse) return cl;
    }
  }
  if (!placeArg.empty()) return Fail('\'' + std::string(placeArg) + "' is not followed by a FILE");
  return cl;
}

std::string VersionText() { return "kormail (Korla Mail) " KORMAIL_VERSION "\n"; }

std::string UsageHint() { return "Try 'kormail --help' for more information.\n"; }

std::string UsageText() {
  return "Usage: kormail [OPTION]... [[+LINE[,COLUMN]] FILE]...\n"
         "  or:  kormail --list [PACKET]\n"
         "  or:  kormail --send FILE [SEND OPTION]...\n"
         "Write Korla conference listings and add them as upload messages to the QWK\n"
         "reply packet ZRK.REP in the current directory. Each FILE opens in its own\n"
         "window; a FILE that does not exist yet opens empty and is made on Save (F2).\n"
         "+LINE or +LINE,COLUMN before a FILE puts the cursor there.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "  --encoding=ENC\n"
         "                 read the files opened as ENC (utf-8 or cp437) instead of\n"
         "                 guessing, and write new files in it\n"
         "  --list [PACKET]\n"
         "                 print the messages queued in PACKET (default ZRK.REP, found\n"
         "                 in any case of its name; or a .MSG reply file) and exit;\n"
         "                 exit status 1 when it is missing or damaged\n" +
         SendUsageText() +
         "  --             end of options: every later argument is a FILE\n"
         "Long options may be shortened to any prefix that names one option only.\n"
         "\n"
         "Info-ZIP 'zip' and 'unzip' must be on PATH to write the packet.\n"
         "Manual: 'man kormail'. Help / Browse docs in the program shows KORMAIL.HLP\n"
         "from the directory kormail was started in when it has one, else\n  " +
         InstalledDocFileName() + "\n";
}
