// kormail --send FILE [options]: the F9 road without a screen, for scripts. The listing in
// FILE (or in the given lines) is parsed as F9 parses a selection, the dialogs' values come
// from the options, the settings file or the built-in defaults, and the message is appended
// as F9 appends it. One line on standard output says what was queued; a refusal or failure
// goes to standard error with the text the screen would show in its box.
#pragma once

#include <optional>

#include "base/text_encoding.h"
#include <string>
#include <vector>

// How a question the screen would ask is answered: not at all (the send is refused), or
// by an option.
enum class TQueuedAnswer { None, Replace, Add };
enum class TLeftAnswer { None, StartNewPacket, AddToThem };

struct TSendRequest {
  std::string File;
  unsigned FirstLine = 0, LastLine = 0;  // 0: the whole file
  std::optional<std::string> Conference, QwkName, UserID, Telephone;
  std::optional<std::string> PacketDir;  // else the setting's, else the current directory
  std::optional<bool> Public;
  std::optional<TTextEncoding> Encoding;  // of the file; unset: as the editor reads it
  TQueuedAnswer Queued = TQueuedAnswer::None;
  TLeftAnswer Left = TLeftAnswer::None;
};

// Runs the command the command line parsed (ParseCommandLine): the exit status (0 queued,
// 1 refused or failed).
int RunSendCommand(const TSendRequest& Request);
// The lines --help gives for it.
std::string SendUsageText();
