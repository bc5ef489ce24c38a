// The help text for kormail --send; the options themselves are rows of the command line's
// table (command_line.cpp).
#include <string>

#include "app/send_command.h"

// Builds the --send part of the help as one string and hands it back; it reads no state and prints
// nothing itself. The wording repeats by hand what the options do, so a change to an option or to
// an exit status has to be made here too.
std::string SendUsageText() {
  // Adjacent literals join into one string, so each piece carries its own \n; a piece without it
  // would run into the next line.
  return "  --send FILE [--lines A-B] [--conference N] [--qwk NAME] [--user ID]\n"
         "        [--phone NUMBER] [--private|--public] [--replace|--add]\n"
         "        [--left-reply new|add] [--packet-dir DIR]\n"
         "        [--encoding utf-8|cp437]\n"
         "                 add the listing in FILE (or in its lines A to B) to the\n"
         "                 packet as F9 does, without a screen; the addressing comes\n"
         "                 from the options, the settings file, or the defaults.\n"
         "                 --replace or --add answers when a message for the same\n"
         "                 listed conference is queued, --left-reply when a reply\n"
         "                 file is left without its packet; unanswered, the send is\n"
         "                 refused. --packet-dir names the packet's folder (else\n"
         "                 the setting packet-dir, else the current directory).\n"
         "                 --encoding names FILE's encoding (else it is read as the\n"
         "                 editor reads it). Prints what it queued; exit status 0\n"
         "                 queued, 1 refused or failed (the reason on standard\n"
         "                 error), 2 bad option\n";
}
