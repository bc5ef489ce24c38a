#include "app/command_line.h"

#include <array>
#include <string_view>

#include "app/doc_window.h"

#ifndef KORMAIL_VERSION
#define KORMAIL_VERSION "1.0"
#endif

namespace {

// One row per option; an option with an action of its own ends the parse when it is seen.
struct TOptionSpec {
  std::string_view Long;  // without the leading "--"
  char Short;             // 0: no short form
  TCommandAction Action;
};

constexpr std::array<TOptionSpec, 2> Options{{
    {"help", 'h', TCommandAction::Help},
    {"version", 'V', TCommandAction::Version},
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
      cl.Action = o->Action;
      return cl;
    }
    // A cluster of short options, e.g. "-hV": the first one with an action decides.
    for (char c : arg.substr(1)) {
      const TOptionSpec* o = FindShort(c);
      if (!o) return Fail(std::string("invalid option -- '") + c + "'");
      cl.Action = o->Action;
      return cl;
    }
  }
  return cl;
}

std::string VersionText() { return "kormail (Korla Mail) " KORMAIL_VERSION "\n"; }

std::string UsageHint() { return "Try 'kormail --help' for more information.\n"; }

std::string UsageText() {
  return "Usage: kormail [OPTION]... [FILE]...\n"
         "Write Korla conference listings and add them as upload messages to the QWK\n"
         "reply packet ZRK.REP in the current directory. Each FILE opens in its own\n"
         "window; a FILE that does not exist yet opens empty and is made on Save (F2).\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "  --             end of options: every later argument is a FILE\n"
         "\n"
         "Info-ZIP 'zip' and 'unzip' must be on PATH to write the packet.\n"
         "Manual: 'man kormail'; in the program, Help / Browse docs shows\n" +
         InstalledDocFileName() + "\n";
}
