/*
 * Turns the argument vector into one TCommandLine: what to do, the files to open with their cursor
 * places, and the request for --send. ParseCommandLine walks the arguments once; an option is
 * looked up in the Options table, and its row's Apply function checks the value and stores it in
 * the result. A mode may come after the options that need it, so whether they fit together is
 * decided only after the walk. The first error ends the parse with a fresh result that holds just
 * the message, so nothing half applied gets out.
 */
#include "app/command_line.h"

#include <array>
#include <string_view>
#include <vector>

#include "app/doc_window.h"
#include "app/send_command.h"
#include "mailer/addressing_checks.h"
#include "qwk/files/file_names.h"

#ifndef KORMAIL_VERSION
// Must be a quoted string literal when the build sets it, as VersionText joins it to its
// neighbours by literal concatenation.
#define KORMAIL_VERSION "1.0"
#endif

namespace {

// Where an option may be given: in a full-screen run, with --list or with --send.
enum TModes : unsigned { InRun = 1, InList = 2, InSend = 4, InAll = 7 };

// Sets what an option's value (or, for a flag, the option itself) says; false with why.
using TApply = bool (*)(TCommandLine& Cl, std::string_view Value, std::string& Why);

// One row per option, for every mode: all are matched by prefix against the whole table.
// Help and version end the parse and win over anything after them; --list and --send set
// the mode; the rest apply their value and belong to the modes given.
struct TOptionSpec {
  std::string_view Long;  // without the leading "--"
  char Short;             // 0: no short form
  bool TakesValue;        // "--name VALUE" or "--name=VALUE"
  // TModes bits joined: InRun | InSend is 5, which shares no bit with InList (2), so --encoding is
  // refused under --list.
  unsigned Modes;
  TCommandAction Action;  // Help, Version, List or Send; Run for one that only applies
  TApply Apply;           // null: nothing to apply
  std::string_view Needs; // what the value is, shown when it is missing
};

// "A-B" (1 <= A <= B) or "A" alone, each of at most 9 digits.
bool ParseLineRange(std::string_view S, unsigned& First, unsigned& Last) {
  // Nine digits keep the number at 999999999 or less, so the multiplication can not overflow.
  // Signs, blanks and an empty part fail.
  auto number = [](std::string_view Digits, unsigned& Out) {
    if (Digits.empty() || Digits.size() > 9) return false;
    Out = 0;
    for (char c : Digits) {
      if (c < '0' || c > '9') return false;
      Out = Out * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
  };
  const size_t dash = S.find('-');
  if (!number(S.substr(0, dash), First)) return false;
  if (dash == S.npos) Last = First;
  else if (!number(S.substr(dash + 1), Last)) return false;
  // The outputs may already be written when the range is refused; the parser then drops the whole
  // result.
  return First >= 1 && Last >= First;
}

bool SetEncoding(TCommandLine& Cl, std::string_view V, std::string& Why) {
  TTextEncoding e;
  if (!ParseEncodingName(V, e)) {
    Why = "invalid encoding '" + std::string(V) + "' (use utf-8 or cp437)";
    return false;
  }
  // Stored twice, for the files of a run and for the listing of --send, as the mode may not be
  // known yet.
  Cl.Encoding = Cl.Send.Encoding = e;
  return true;
}

// Characters of a command-line value: UTF-8 sequences count one each under a UTF-8 locale.
size_t CharacterCount(std::string_view S) {
  // Text that is not valid UTF-8, or a locale of another kind, counts one character per byte.
  if (!LocaleIsUtf8() || !IsValidUtf8(S)) return S.size();
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped: a letter stored as C3 A9 counts
  // once, for C3.
  for (char c : S)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Like the other setters that return Why.empty(), it needs Why to be empty on entry;
// ParseCommandLine gives each option a new string. "--send=" is one way to get here with an empty
// value.
bool SetSendFile(TCommandLine& Cl, std::string_view V, std::string& Why) {
  if (V.empty()) Why = "empty file name after '--send'";
  else Cl.Send.File = V;
  return Why.empty();
}

bool SetLines(TCommandLine& Cl, std::string_view V, std::string& Why) {
  if (ParseLineRange(V, Cl.Send.FirstLine, Cl.Send.LastLine)) return true;
  Why = "'--lines " + std::string(V) + "': give the first and last line as A-B, 1 <= A <= B";
  return false;
}

bool SetConference(TCommandLine& Cl, std::string_view V, std::string& Why) {
  if (!IsBoardConference(V)) Why = "'--conference " + std::string(V) + "': the BBS conference is a number from 1 to 9000";
  else Cl.Send.Conference = V;
  return Why.empty();
}

bool SetQwk(TCommandLine& Cl, std::string_view V, std::string& Why) {
  if (!IsSafeQwkName(V))
    Why = "'--qwk " + std::string(V) + "': a QWK name is 1 to 8 letters, digits, _ or -, not starting with -";
  else Cl.Send.QwkName = V;
  return Why.empty();
}

// An empty id is refused along with a blank one, since the search finds no other character in
// either. The limit counts characters, so a two-byte letter costs one under a UTF-8 locale.
bool SetUser(TCommandLine& Cl, std::string_view V, std::string& Why) {
  if (V.find_first_not_of(' ') == V.npos) Why = "'--user': the user id can not be blank";
  else if (CharacterCount(V) > 25) Why = "'--user " + std::string(V) + "': a user id has at most 25 characters";
  else Cl.Send.UserID = V;
  return Why.empty();
}

bool SetPhone(TCommandLine& Cl, std::string_view V, std::string& Why) {
  if (!IsTelephoneNumber(V)) Why = "'--phone " + std::string(V) + "': the telephone number has the form ### ###-####";
  else Cl.Send.Telephone = V;
  return Why.empty();
}

// Send.Public has three states: unset, private and public. Only a change from one choice to the
// other is an error, so "--private --private" passes and "--private --public" does not.
bool SetVisibility(TCommandLine& Cl, bool Public, std::string& Why) {
  if (Cl.Send.Public && *Cl.Send.Public != Public) Why = "'--private' and '--public' exclude each other";
  else Cl.Send.Public = Public;
  return Why.empty();
}

// None stands for no choice yet; as in SetVisibility, the same answer twice is accepted.
bool SetQueued(TCommandLine& Cl, TQueuedAnswer A, std::string& Why) {
  if (Cl.Send.Queued != TQueuedAnswer::None && Cl.Send.Queued != A) Why = "'--replace' and '--add' exclude each other";
  else Cl.Send.Queued = A;
  return Why.empty();
}

// "--packet-dir=" gets here with an empty value; an option at the very end with no value is
// reported by the parser before this. The folder is stored for a run and for --send alike.
bool SetPacketDir(TCommandLine& Cl, std::string_view V, std::string& Why) {
  if (V.empty()) Why = "option '--packet-dir' requires an argument (the folder of the reply packet)";
  else Cl.PacketDir = Cl.Send.PacketDir = std::string(V);
  return Why.empty();
}

bool SetLeftReply(TCommandLine& Cl, std::string_view V, std::string& Why) {
  if (V == "new") Cl.Send.Left = TLeftAnswer::StartNewPacket;
  else if (V == "add") Cl.Send.Left = TLeftAnswer::AddToThem;
  else Why = "'--left-reply " + std::string(V) + "': answer with new or add";
  return Why.empty();
}

using A = TCommandAction;
// The long names decide which prefixes work: "--le" can only be left-reply, while "--li" fits both
// list and lines and is refused. A new name can therefore make a short form ambiguous that worked
// before. The order of the rows shows only in the list of possibilities.
constexpr TOptionSpec Options[] = {
    {"help", 'h', false, InAll, A::Help, nullptr, ""},
    {"version", 'V', false, InAll, A::Version, nullptr, ""},
    {"list", 0, false, InList, A::List, nullptr, ""},
    {"encoding", 0, true, InRun | InSend, A::Run, SetEncoding, "utf-8 or cp437"},
    {"packet-dir", 0, true, InAll, A::Run, SetPacketDir, "the folder of the reply packet"},
    {"send", 0, true, InSend, A::Send, SetSendFile, "FILE"},
    {"lines", 0, true, InSend, A::Run, SetLines, "A-B"},
    {"conference", 0, true, InSend, A::Run, SetConference, "N"},
    {"qwk", 0, true, InSend, A::Run, SetQwk, "NAME"},
    {"user", 0, true, InSend, A::Run, SetUser, "ID"},
    {"phone", 0, true, InSend, A::Run, SetPhone, "NUMBER"},
    {"private", 0, false, InSend, A::Run, [](TCommandLine& Cl, std::string_view, std::string& Why) { return SetVisibility(Cl, false, Why); }, ""},
    {"public", 0, false, InSend, A::Run, [](TCommandLine& Cl, std::string_view, std::string& Why) { return SetVisibility(Cl, true, Why); }, ""},
    {"replace", 0, false, InSend, A::Run, [](TCommandLine& Cl, std::string_view, std::string& Why) { return SetQueued(Cl, TQueuedAnswer::Replace, Why); }, ""},
    {"add", 0, false, InSend, A::Run, [](TCommandLine& Cl, std::string_view, std::string& Why) { return SetQueued(Cl, TQueuedAnswer::Add, Why); }, ""},
    {"left-reply", 0, true, InSend, A::Run, SetLeftReply, "new or add"},
};

// Null with Candidates filled means that the name is ambiguous, null with Candidates empty that it
// is unknown; the caller words its error by that.
const TOptionSpec* FindLong(std::string_view Name, std::vector<std::string_view>& Candidates) {
  std::vector<std::string_view> names;
  for (const auto& o : Options) names.push_back(o.Long);
  std::string_view found = MatchLongOption(Name, names, Candidates);
  for (const auto& o : Options)
    if (!found.empty() && o.Long == found) return &o;
  return nullptr;
}

const TOptionSpec* FindShort(char C) {
  for (const auto& o : Options)
    if (o.Short != 0 && o.Short == C) return &o;
  return nullptr;
}

// "+LINE", "+LINE,COLUMN" or "+,COLUMN", each number of digits only.
bool ParsePlace(std::string_view Arg, TTextPlace& Place) {
  // What fails here is taken as a file name by the caller, for example "+" alone or "+abc".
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
  // Filled in a local first: the caller tries the file name after a +LINE here too, and that
  // failed try must leave the place still waiting in Place as it was.
  TTextPlace p;
  if (!line.empty() && !number(line, p.Line)) return false;
  if (comma != rest.npos && !number(column, p.Column)) return false;
  Place = p;
  return true;
}

TCommandLine Fail(std::string Why) {
  TCommandLine cl;
  cl.Action = TCommandAction::Error;
  cl.Error = std::move(Why);
  return cl;
}

// Help, Version and Error leave the parser before this is asked, so InRun here means a plain run.
unsigned ModeOf(TCommandAction Action) {
  return Action == A::List ? InList : Action == A::Send ? InSend : InRun;
}

// Asked for List and Send only: an option that does not fit a plain run belongs to --send alone
// and gets the other message.
std::string_view ModeName(TCommandAction Action) { return Action == A::List ? "--list" : "--send"; }

}  // namespace

// An exact name wins at once, even when it begins a longer one: "user" picks user among user and
// user-id. Otherwise the names that begin with Given are collected, and one alone is the answer.
// Candidates stays filled only when there are several, so a caller can read non-empty as
// ambiguous.
std::string_view MatchLongOption(std::string_view Given, const std::vector<std::string_view>& Names,
                                 std::vector<std::string_view>& Candidates) {
  Candidates.clear();
  // An empty text would be a prefix of every name; "--=x" comes here with one.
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

// For example, "+5 a b --encoding=cp437" gives the operands a and b, the places 5/0 and 0/0, and
// the action Run.
TCommandLine ParseCommandLine(int Argc, const char* const* Argv) {
  TCommandLine cl;
  bool optionsEnded = false;
  TTextPlace place;
  std::string_view placeArg;        // the +LINE still waiting for its file
  std::string_view firstBeforeMode; // the first file name or +LINE given before --list
  int operandsBeforeMode = 0;
  std::vector<const TOptionSpec*> given;  // the options applied, checked against the mode at the end
  for (int i = 1; i < Argc; ++i) {
    std::string_view arg = Argv[i] ? Argv[i] : "";
    // Tried before the file names, as "+5" does not start with a dash and would be taken for one.
    // After "--" it is one.
    if (!optionsEnded && ParsePlace(arg, place)) {
      // Only remembered here: it becomes an error when --list or --send follows.
      if (placeArg.empty() && cl.Action == A::Run && firstBeforeMode.empty()) firstBeforeMode = arg;
      // A second +LINE before the same file replaces the first.
      placeArg = arg;
      continue;
    }
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      if (arg.empty()) return Fail("empty file name");
      if (cl.Action == A::Send)
        return Fail("unexpected argument '" + std::string(arg) + "' (the listing is named by --send FILE)");
      if (cl.Action == A::Run && firstBeforeMode.empty()) firstBeforeMode = arg;
      if (cl.Action == A::Run) ++operandsBeforeMode;
      // Operands from before --list are left out of the count: in "a --list b" the b passes (1 - 1
      // = 0), and the check after the loop then reports the a. In "--list b c" the c fails here.
      if (cl.Action == A::List && cl.Operands.size() - operandsBeforeMode >= 1)
        return Fail("'--list' takes one FILE, not more");
      cl.Operands.emplace_back(arg);
      // One place is pushed per operand, so Places[i] belongs to Operands[i]; the waiting +LINE is
      // then used up.
      cl.Places.push_back(placeArg.empty() ? TTextPlace{} : place);
      placeArg = {};
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const TOptionSpec* o = nullptr;
    std::string_view value;
    if (arg.substr(0, 2) == "--") {
      std::string_view name = arg.substr(2);
      // Only the first '=' separates: "--send=a=b" names the file a=b.
      const size_t eq = name.find('=');
      std::vector<std::string_view> candidates;
      o = FindLong(name.substr(0, eq), candidates);
      if (!candidates.empty()) {
        // eq counts from after the two dashes, so eq + 2 cuts arg right before the '=': in
        // "--li=3" eq is 2 and the message shows "--li".
        std::string why = "option '" + std::string(arg.substr(0, eq == name.npos ? arg.npos : eq + 2)) +
                          "' is ambiguous; possibilities:";
        for (std::string_view c : candidates) why += " '--" + std::string(c) + "'";
        return Fail(why);
      }
      if (!o) return Fail("unrecognized option '" + std::string(arg) + "'");
      if (eq != name.npos) {
        if (!o->TakesValue) return Fail("option '--" + std::string(o->Long) + "' doesn't allow an argument");
        value = name.substr(eq + 1);
      } else if (o->TakesValue) {
        if (i + 1 >= Argc || !Argv[i + 1])
          return Fail("option '--" + std::string(o->Long) + "' requires an argument (" + std::string(o->Needs) + ")");
        // The next argument is taken as it is, even with a dash in front: "--send --list" names a
        // file called --list. The increment keeps the loop from reading it again.
        value = Argv[++i];
      }
    } else {
      // A cluster of short options, e.g. "-hV"; none of them takes a value.
      for (char c : arg.substr(1)) {
        const TOptionSpec* s = FindShort(c);
        if (!s) return Fail(std::string("invalid option -- '") + c + "'");
        // The first h or V ends the parse, so "-hx" shows the help while "-xh" fails at the x.
        if (s->Action == A::Help || s->Action == A::Version) {
          cl.Action = s->Action;
          return cl;
        }
      }
      continue;
    }
    if (o->Action == A::Help || o->Action == A::Version) {
      TCommandLine done;
      done.Action = o->Action;
      return done;
    }
    // --send has both an action and a value: the mode is set here, and Apply below stores the file
    // name.
    if (o->Action == A::List || o->Action == A::Send) {
      if (cl.Action == o->Action) return Fail("option '" + std::string(ModeName(o->Action)) + "' given twice");
      if (cl.Action != A::Run) return Fail("'--list' and '--send' exclude each other");
      // Catches what stands before --send; a file name after it fails in the operand branch above.
      if (o->Action == A::Send && !firstBeforeMode.empty())
        return Fail("unexpected argument '" + std::string(firstBeforeMode) + "' (the listing is named by --send FILE)");
      cl.Action = o->Action;
    }
    std::string why;
    if (o->Apply && !o->Apply(cl, value, why)) return Fail(why);
    given.push_back(o);
  }
  for (const TOptionSpec* o : given) {
    if (o->Modes & ModeOf(cl.Action)) continue;
    // --lines without --send gets this message; --encoding with --list gets the next one.
    if (o->Modes == InSend) return Fail("option '--" + std::string(o->Long) + "' goes with '--send FILE'");
    return Fail("option '--" + std::string(o->Long) + "' does not go with '" + std::string(ModeName(cl.Action)) + "'");
  }
  if (cl.Action == A::List && !firstBeforeMode.empty()) return Fail("'--list' opens no files; name the packet after it");
  // A +LINE after --send ends up here, as no file name can follow to use it up.
  if (cl.Action == A::Send && !placeArg.empty())
    return Fail("unexpected argument '" + std::string(placeArg) + "' (the listing is named by --send FILE)");
  if (!placeArg.empty()) return Fail('\'' + std::string(placeArg) + "' is not followed by a FILE");
  // Only a run opens windows, so a +LINE before the packet of --list is accepted and dropped.
  if (cl.Action != A::Run) cl.Places.clear();
  if (cl.Action == A::List) cl.Operands.erase(cl.Operands.begin(), cl.Operands.begin() + operandsBeforeMode);
  return cl;
}

std::string VersionText() { return "kormail (Korla Mail) " KORMAIL_VERSION "\n"; }

std::string UsageHint() { return "Try 'kormail --help' for more information.\n"; }

// The last line varies with the machine: it shows where InstalledDocFileName finds the manual.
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
