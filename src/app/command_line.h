// The program's command line: what to do (run, or print help or the version) and the
// files to open. Parsing needs no terminal, so --help and --version work without one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/send_command.h"
#include "base/text_encoding.h"

enum class TCommandAction {
  Run,      // start full-screen, opening Operands
  Help,     // print UsageText() to standard output, exit 0
  Version,  // print VersionText() to standard output, exit 0
  List,     // print the messages queued in Operands[0] (ZRK.REP when none), no terminal
  Send,     // queue the listing Send names, no terminal
  Error,    // print Error and the usage hint to standard error, exit 2
};

// Where the cursor starts in a file's window: 1-based line and column, 0 when not given.
struct TTextPlace {
  int Line = 0;
  int Column = 0;
  friend bool operator==(const TTextPlace&, const TTextPlace&) = default;
};

struct TCommandLine {
  TCommandAction Action = TCommandAction::Run;
  std::vector<std::string> Operands;  // the file names, in the order given
  std::vector<TTextPlace> Places;     // one for each operand: its +LINE,COLUMN
  std::string Error;                  // one line, without the program name
  // --encoding=utf-8|cp437: files are read (and new ones written) in it, not guessed
  std::optional<TTextEncoding> Encoding;
  // --packet-dir=DIR: the folder of the reply packet, as given
  std::optional<std::string> PacketDir;
  TSendRequest Send;  // --send FILE and the options that go with it
};

// Options: --help (-h), --version (-V), --list [FILE], --encoding=NAME (or --encoding NAME),
// --packet-dir=DIR, --send FILE and the options that go with it. Every long option, in every
// mode, may be shortened to any prefix that names one option only. "--" ends the options,
// and "-" alone or any argument after "--" is a file name. "+LINE" or "+LINE,COLUMN" before
// a file name places the cursor in that file (as nano takes it). Help and version win over
// anything after them; --list takes at most one FILE, after it, and opens no files; --send
// takes no file names but its own.
// A new option is one row in the table in command_line.cpp (with the modes it goes with)
// and, when it acts on its own, one more TCommandAction.
TCommandLine ParseCommandLine(int Argc, const char* const* Argv);

// The long option that `given` (without "--") names among `names`: the one it spells whole,
// else the only one it begins. Empty when none; when several, `candidates` lists them.
std::string_view MatchLongOption(std::string_view Given, const std::vector<std::string_view>& Names,
                                 std::vector<std::string_view>& Candidates);

std::string UsageText();
std::string VersionText();
// "Try 'kormail --help' for more information."
std::string UsageHint();
