// The options of kormail --send.
#include <cstdlib>
#include <string_view>

#include "app/send_command.h"
#include "mailer/addressing_checks.h"
#include "qwk/file_names.h"

namespace {
bool IsDigits(std::string_view S) {
  if (S.empty()) return false;
  for (char c : S)
    if (c < '0' || c > '9') return false;
  return true;
}

// "A-B" (1 <= A <= B) or "A" alone.
bool ParseLines(std::string_view S, unsigned& First, unsigned& Last) {
  const size_t dash = S.find('-');
  std::string_view a = S.substr(0, dash), b = dash == std::string_view::npos ? a : S.substr(dash + 1);
  if (!IsDigits(a) || !IsDigits(b) || a.size() > 9 || b.size() > 9) return false;
  First = static_cast<unsigned>(std::strtoul(std::string(a).c_str(), nullptr, 10));
  Last = static_cast<unsigned>(std::strtoul(std::string(b).c_str(), nullptr, 10));
  return First >= 1 && Last >= First;
}
}  // namespace

bool IsSendCommand(int Argc, const char* const* Argv) {
  for (int i = 1; i < Argc; ++i) {
    std::string_view arg = Argv[i] ? Argv[i] : "";
    if (arg == "--") return false;
    if (arg == "--send" || arg.substr(0, 7) == "--send=") return true;
  }
  return false;
}

bool ParseSendCommand(int Argc, const char* const* Argv, TSendRequest& R, std::string& Error) {
  R = {};
  bool haveFile = false;
  auto fail = [&](std::string Why) {
    Error = std::move(Why);
    return false;
  };
  for (int i = 1; i < Argc; ++i) {
    std::string_view arg = Argv[i] ? Argv[i] : "";
    if (arg == "--help" || arg == "-h") {
      R.Help = true;
      return true;
    }
    if (arg.substr(0, 2) != "--")
      return fail("unexpected argument '" + std::string(arg) + "' (the listing is named by --send FILE)");
    std::string_view name = arg.substr(2), value;
    const size_t eq = name.find('=');
    const bool inlineValue = eq != std::string_view::npos;
    if (inlineValue) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const bool takesValue = name == "send" || name == "lines" || name == "conference" || name == "qwk" ||
                            name == "user" || name == "phone" || name == "left-reply" || name == "packet-dir";
    const bool isFlag = name == "private" || name == "public" || name == "replace" || name == "add";
    if (!takesValue && !isFlag) return fail("unrecognized option '--" + std::string(name) + "' with --send");
    if (isFlag && inlineValue) return fail("option '--" + std::string(name) + "' doesn't allow an argument");
    if (takesValue && !inlineValue) {
      if (i + 1 >= Argc || !Argv[i + 1]) return fail("option '--" + std::string(name) + "' requires an argument");
      value = Argv[++i];
    }
    const std::string v(value);
    if (name == "send") {
      if (haveFile) return fail("option '--send' given twice");
      if (v.empty()) return fail("empty file name after '--send'");
      R.File = v;
      haveFile = true;
    } else if (name == "lines") {
      if (!ParseLines(v, R.FirstLine, R.LastLine))
        return fail("'--lines " + v + "': give the first and last line as A-B, 1 <= A <= B");
    } else if (name == "conference") {
      if (!IsBoardConference(v))
        return fail("'--conference " + v + "': the BBS conference is a number from 1 to 9000");
      R.Conference = v;
    } else if (name == "qwk") {
      if (!IsSafeQwkName(v))
        return fail("'--qwk " + v + "': a QWK name is 1 to 8 letters, digits, _ or -, not starting with -");
      R.QwkName = v;
    } else if (name == "user") {
      if (v.find_first_not_of(' ') == std::string::npos) return fail("'--user': the user id can not be blank");
      if (v.size() > 25) return fail("'--user " + v + "': a user id has at most 25 characters");
      R.UserID = v;
    } else if (name == "phone") {
      if (!IsTelephoneNumber(v)) return fail("'--phone " + v + "': the telephone number has the form ### ###-####");
      R.Telephone = v;
    } else if (name == "private" || name == "public") {
      if (R.Public && *R.Public != (name == "public")) return fail("'--private' and '--public' exclude each other");
      R.Public = name == "public";
    } else if (name == "replace" || name == "add") {
      const TQueuedAnswer a = name == "replace" ? TQueuedAnswer::Replace : TQueuedAnswer::Add;
      if (R.Queued != TQueuedAnswer::None && R.Queued != a) return fail("'--replace' and '--add' exclude each other");
      R.Queued = a;
    } else if (name == "packet-dir") {
      if (v.empty()) return fail("option '--packet-dir' requires an argument (the folder of the reply packet)");
      R.PacketDir = v;
    } else if (name == "left-reply") {
      if (v == "new") R.Left = TLeftAnswer::StartNewPacket;
      else if (v == "add") R.Left = TLeftAnswer::AddToThem;
      else return fail("'--left-reply " + v + "': answer with new or add");
    }
  }
  if (!haveFile) return fail("'--send' requires a FILE");
  return true;
}

std::string SendUsageText() {
  return "  --send FILE [--lines A-B] [--conference N] [--qwk NAME] [--user ID]\n"
         "        [--phone NUMBER] [--private|--public] [--replace|--add]\n"
         "        [--left-reply new|add] [--packet-dir DIR]\n"
         "                 add the listing in FILE (or in its lines A to B) to the\n"
         "                 packet as F9 does, without a screen; the addressing comes\n"
         "                 from the options, the settings file, or the defaults.\n"
         "                 --replace or --add answers when a message for the same\n"
         "                 listed conference is queued, --left-reply when a reply\n"
         "                 file is left without its packet; unanswered, the send is\n"
         "                 refused. --packet-dir names the packet's folder (else\n"
         "                 the setting packet-dir, else the current directory).\n"
         "                 Prints what it queued; exit status 0 queued,\n"
         "                 1 refused or failed (the reason on standard error),\n"
         "                 2 bad option\n";
}
