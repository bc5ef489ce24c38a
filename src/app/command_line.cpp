#include "app/command_line.h"

#include <array>
#include <string_view>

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

const TOptionSpec* FindLong(std::string_view name) {
  for (const auto& o : Options)
    if (o.Long == name) return &o;
  return nullptr;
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

}  // namespace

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
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      if (arg.empty()) return Fail("empty file name");
      cl.Operands.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg.substr(0, 2) == "--") {
      std::string_view name = arg.substr(2);
      size_t eq = name.find('=');
      const TOptionSpec* o = FindLong(name.substr(0, eq));
      if (!o) return Fail("unrecognized option '" + std::string(arg) + "'");
      if (eq != name.npos) return Fail("option '--" + std::string(o->Long) + "' doesn't allow an argument");
      if (o->Action == TCommandAction::List) return ParseList(argc, argv, i + 1, !cl.Operands.empty());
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
  return cl;
}

std::string VersionText() { return "kormail (Korla Mail) " KORMAIL_VERSION "\n"; }

std::string UsageHint() { return "Try 'kormail --help' for more information.\n"; }

std::string UsageText() {
  return "Usage: kormail [OPTION]... [FILE]...\n"
         "  or:  kormail --list [PACKET]\n"
         "  or:  kormail --send FILE [SEND OPTION]...\n"
         "Write Korla conference listings and add them as upload messages to the QWK\n"
         "reply packet ZRK.REP in the current directory. Each FILE opens in its own\n"
         "window; a FILE that does not exist yet opens empty and is made on Save (F2).\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "  --list [PACKET]\n"
         "                 print the messages queued in PACKET (default ZRK.REP, found\n"
         "                 in any case of its name; or a .MSG reply file) and exit;\n"
         "                 exit status 1 when it is missing or damaged\n" +
         SendUsageText() +
         "  --             end of options: every later argument is a FILE\n"
         "\n"
         "Info-ZIP 'zip' and 'unzip' must be on PATH to write the packet.\n"
         "Manual: 'man kormail'. Help / Browse docs in the program shows KORMAIL.HLP\n"
         "from the current directory when it has one, else\n  " +
         InstalledDocFileName() + "\n";
}
