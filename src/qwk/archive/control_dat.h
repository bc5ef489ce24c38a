// The board's own list of its conferences: CONTROL.DAT of its mail packet (<QWK name>.QWK,
// a ZIP), or that file unpacked beside the reply packet. The QWK layout, one item a line:
// board name, city, telephone, sysop, "serial,BBSID", date, user name, menu file (often
// blank), 0, total messages, the number of conferences minus one, then a number line and a
// name line for each conference, then the welcome, news and goodbye file names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

struct TBoardConference {
  uint16_t Number = 0;
  std::string Name;  // as the board spells it, trailing blanks removed
};

struct TBoardControl {
  std::string BbsName;
  std::string BbsId;   // behind the comma of the serial line
  std::string Source;  // the file read ("ZRK.QWK", "CONTROL.DAT"); empty: the board is not known
  std::vector<TBoardConference> Conferences;

  bool Known() const { return !Source.empty(); }
  // The conference of that number, or null.
  const TBoardConference* Find(unsigned Number) const;
};

// Reads the text of a CONTROL.DAT (CR LF or LF line ends). Fails, naming the line, when a
// line the layout needs is missing or a number is not one; the file names at the end may
// be missing.
TResultOf<TBoardControl> ParseControlDat(std::string_view Text);

// The board's list for the reply packet Dir/<Stem>.REP: from the board's packet named by
// SetBoardPacket when one is; else CONTROL.DAT out of Dir/<Stem>.QWK, else Dir/CONTROL.DAT
// (names in any case; Dir empty: the current directory). A record that is not Known() when
// none is there; fails, with the file's name, when one is there but cannot be read or is
// damaged.
TResultOf<TBoardControl> ReadBoardControl(const std::string& Dir, std::string_view Stem);

// The board's packet where it is kept apart from the reply packet (MultiMail's download
// folder, for example): a *.QWK file (a ZIP) or a CONTROL.DAT. Empty: none named.
void SetBoardPacket(std::string Path);

// "90 MODERATORS", or "90" when the board is not known or lacks the number.
std::string ConferenceWithName(const TBoardControl& Board, unsigned Number);
