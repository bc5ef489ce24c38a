// The settings file: the addressing last confirmed in "Where to send Message", kept across
// runs, and a few keys of other parts of the program. One "key=value" a line, in UTF-8;
// blank lines and lines starting with '#' are comments. Keys:
//   send-where=direct|home   home-bbs=TEXT   telephone=### ###-####   qwk-name=NAME
//   conference=1..9000       public=yes|no   user-id=TEXT (used when the listing names no
//   moderator)               clipboard=auto|osc52|off (see tui/driver/osc52.h)
//   packet-dir=/PATH or ~/PATH (the folder the reply packet lives in, qwk/packet_dir.h)
//   board-packet=/PATH or ~/PATH (the board's ZRK.QWK or CONTROL.DAT, qwk/control_dat.h)
// Keys the program does not know are kept as they are when it writes the file. A key given
// again takes the later line's value (the file is loaded with a notice naming both lines).
// A file that cannot be read, or a known key with a value its dialog would refuse, makes the
// whole file count as damaged: it is then ignored.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/pstring.h"
#include "mailer/send_options.h"

// $XDG_CONFIG_HOME/kormail/settings (an absolute $XDG_CONFIG_HOME only), else
// $HOME/.config/kormail/settings; empty when neither is known.
std::string SettingsFileName();

struct TSettingsFile {
  std::vector<std::pair<std::string, std::string>> Entries;  // in file order, values in CP437

  // The value of Key, or null.
  const std::string* Find(const std::string& Key) const;
  // Replaces the value of Key, or adds the key at the end.
  void Set(const std::string& Key, const std::string& Value);
  void Erase(const std::string& Key);
};

enum class TSettingsLoad { Missing, Loaded, Damaged };

// Reads and checks the file. Missing: no file (File left empty). Damaged: Why says what is
// wrong and on which line (not the file's name), and File is left empty. Loaded: Why is
// empty, or a notice of keys given twice, a line each ("conference: lines 4 and 9; line 9
// counts.").
TSettingsLoad ReadSettingsFile(const std::string& Name, TSettingsFile& File, std::string& Why);
// The text of the file, with its heading comment.
std::string SettingsText(const TSettingsFile& File);
// Writes the file through a temporary file in its directory (made when missing), flushed
// and renamed over it. False with the reason.
bool WriteSettingsFile(const std::string& Name, const TSettingsFile& File, std::string& Why);

// The path a key names (packet-dir, board-packet; ~/ expanded from $HOME, a trailing '/'
// dropped), empty when none.
std::string PathSetting(const TSettingsFile& File, const std::string& Key);
std::string PacketDirSetting(const TSettingsFile& File);
// The settings file in use (SettingsFileName()), read; empty when it is missing or damaged.
TSettingsFile SettingsInUse();

// The addressing held in the file over Options; User receives user-id when the file has it.
void ApplyAddressing(const TSettingsFile& File, TSendOptions& Options, PString<25>* User);
// The confirmed addressing into the file; the user id only when WithUser.
void StoreAddressing(TSettingsFile& File, const TSendOptions& Options, bool WithUser);
