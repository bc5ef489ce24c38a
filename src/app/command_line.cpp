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

// --encoding and --packet-dir take a value and set no action; they are matched by prefix
// like the rest.
constexpr TOptionSpec EncodingOption{"encoding", 0, TCommandAction::Run, false};
constexpr TOptionSpec PacketDirOption{"packet-dir", 0, TCommandAction::Run, false};

const TOptionSpec* FindLong(std::string_view Name, std::vector<std::string_view>& Candidates) {
  std::vector<std::string_view> names{EncodingOption.Long, PacketDirOption.Long};
  for (const auto& o : Options) names.push_back(o.Long);
  std::string_view found = MatchLongOption(Name, names, Candidates);
  if (found.empty()) return nullptr;
  if (found == EncodingOption.Long) return &EncodingOption;
  if (found == PacketDirOption.Long) return &PacketDirOption;
  for (const auto& o : Options)
    if (o.Long == found) return &o;
  return nullptr;
}

// "+LINE", "+LINE,COLUMN" or "+,COLUMN", each number of digits only.
bool ParsePlace(std::string_view Arg, TTextPlace& Place) {
  if (Arg.size() < 2 || Arg[0] != '+') return false;
  std::string_view rest = Arg.substr(1);
  size_t comma = rest.find(',');
  std::string_view line = rest.substr(0, comma);
  std::string_view column = comma == rest.npos ? std::string_view() : rest.substr(comma + 1);
  auto number = [](std::string_view Digits, int& Out) {
    if (Digits.empty() || Digits.size() > 9) return false;
    Out = 0;
    for (char c : Digits) {
      if (c < '0' || c > '9') return false;
      Out = Out * 10 + (c - '0');
    }
    return true;
  };
  TTextPlace p;
  if (!line.empty() && !number(line, p.Line)) return false;
  if (comma != rest.npos && !number(column, p.Column)) return false;
  Place = p;
  return true;
}

const TOptionSpec* FindShort(char C) {
  for (const auto& o : Options)
    if (o.Short != 0 && o.Short == C) return &o;
  return nullptr;
}

TCommandLine Fail(std::string Why) {
  TCommandLine cl;
  cl.Action = TCommandAction::Error;
  cl.Error = std::move(Why);
  return cl;
}

// The value of --encoding (after "=" or as the next argument): the encoding set, or the error
// in why.
void TakeEncodingValue(int Argc, const char* const* Argv, int& I, std::string_view Name, TCommandLine& Cl,
                       std::string& Why) {
  std::string_view value;
  if (size_t eq = Name.find('='); eq != Name.npos) value = Name.substr(eq + 1);
  else if (I + 1 < Argc && Argv[I + 1]) value = Argv[++I];
  else {
    Why = "option '--encoding' requires an argument (utf-8 or cp437)";
    return;
  }
  TTextEncoding e;
  if (!ParseEncodingName(value, e)) Why = "invalid encoding '" + std::string(value) + "' (use utf-8 or cp437)";
  else Cl.Encoding = e;
}

// The value of --packet-dir, as --encoding's is taken.
void TakePacketDirValue(int Argc, const char* const* Argv, int& I, std::string_view Name, TCommandLine& Cl,
                        std::string& Why) {
  std::string_view value;
  if (size_t eq = Name.find('='); eq != Name.npos) value = Name.substr(eq + 1);
  else if (I + 1 < Argc && Argv[I + 1]) value = Argv[++I];
  else {
    Why = "option '--packet-dir' requires an argument (the folder of the reply packet)";
    return;
  }
  if (value.empty()) Why = "option '--packet-dir' requires an argument (the folder of the reply packet)";
  else Cl.PacketDir = std::string(value);
}

// Whether Arg is --packet-dir (or a prefix of it that names only it).
bool IsPacketDirOption(std::string_view Arg) {
  if (Arg.substr(0, 2) != "--") return false;
  std::string_view name = Arg.substr(2);
  std::vector<std::string_view> candidates;
  return FindLong(name.substr(0, name.find('=')), candidates) == &PacketDirOption;
}

}  // namespace

std::string_view MatchLongOption(std::string_view Given, const std::vector<std::string_view>& Names,
                                 std::vector<std::string_view>& Candidates) {
  Candidates.clear();
  if (Given.empty()) return {};
  for (std::string_view n : Names) {
    if (n == Given) {
      Candidates.clear();
      return n;
    }
    if (n.substr(0, Given.size()) == Given) Candidates.push_back(n);
  }
  if (Candidates.size() != 1) return {};
  std::string_view only = Candidates.front();
  Candidates.clear();
  return only;
}

// What follows --list: at most one FILE ("--" may stand before it); help and version still win.
static TCommandLine ParseList(int Argc, const char* const* Argv, int Next, bool FilesBefore) {
  TCommandLine cl;
  cl.Action = TCommandAction::List;
  bool optionsEnded = false;
  for (int i = Next; i < Argc; ++i) {
    std::string_view arg = Argv[i] ? Argv[i] : "";
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && IsPacketDirOption(arg)) {
      std::string why;
      TakePacketDirValue(Argc, Argv, i, arg.substr(2), cl, why);
      if (!why.empty()) return Fail(why);
      continue;
    }
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      TCommandLine rest = ParseCommandLine(2, std::array<const char*, 2>{"kormail", Argv[i]}.data());
      if (rest.Action == TCommandAction::List) return Fail("option '--list' given twice");
      return rest;
    }
    if (arg.empty()) return Fail("empty file name");
    if (!cl.Operands.empty()) return Fail("'--list' takes one FILE, not more");
    cl.Operands.emplace_back(arg);
  }
  if (FilesBefore) return Fail("'--list' opens no files; name the packet after it");
  return cl;
}

TCommandLine ParseCommandLine(int Argc, const char* const* Argv) {
  TCommandLine cl;
  bool optionsEnded = false;
  TTextPlace place;
  std::string_view placeArg;  // the +LINE still waiting for its file
  for (int i = 1; i < Argc; ++i) {
    std::string_view arg = Argv[i] ? Argv[i] : "";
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
        TakeEncodingValue(Argc, Argv, i, name, cl, why);
        if (!why.empty()) return Fail(why);
        continue;
      }
      if (o == &PacketDirOption) {
        std::string why;
        TakePacketDirValue(Argc, Argv, i, name, cl, why);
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
      if (o->Action == TCommandAction::List) {
        TCommandLine list = ParseList(Argc, Argv, i + 1, !cl.Operands.empty() || !placeArg.empty());
        if (list.Action == TCommandAction::List && !list.PacketDir) list.PacketDir = cl.PacketDir;
        return list;
      }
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
         "  --packet-dir=DIR\n"
         "                 the reply packet lives in DIR (a reader's reply folder such\n"
         "                 as MultiMail's ~/mmail/up) rather than in the current\n"
         "                 directory; the setting packet-dir does the same\n"
         "  --list [PACKET]\n"
         "                 print the messages queued in PACKET (default ZRK.REP in the\n"
         "                 packet folder, found in any case of its name; or a .MSG\n"
         "                 reply file) and exit;\n"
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
