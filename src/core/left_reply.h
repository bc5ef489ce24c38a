// A reply file that holds messages while its packet is gone (the packet may have been
// uploaded and removed): before a send the user chooses to start a new packet (the old file
// kept under a free backup name), to add to them, or to cancel. Who answers is the caller's:
// a dialog on the screen, an option on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

struct TLeftReply {
  std::string Reply;   // the reply file as spelled on disk
  uint32_t Count = 0;  // messages in it, at least 1
  std::string Packet;  // the missing packet, <QWK NAME>.REP
  std::string Backup;  // where the file goes on a new packet
};

enum class TLeftReplyAnswer { StartNewPacket, AddToThem, Cancel };

class TLeftReplyQuestion {
 public:
  virtual ~TLeftReplyQuestion() = default;
  virtual TLeftReplyAnswer Ask(const TLeftReply& Left) = 0;
};

// The left reply file to ask about, or none: an unsafe name (the open refuses it), a packet
// that is there (unpacked as always), no reply file, or one that is empty or damaged (the
// open refuses it, with its reason).
std::optional<TLeftReply> FindLeftReply(std::string_view QwkName);

// Asks about a left reply file, when there is one, and does what the answer says. True: go
// on; false: cancelled. Fails, with the text the user is shown, when the file could not be
// moved aside; nothing is written then.
TResultOf<bool> SettleLeftReply(std::string_view QwkName, TLeftReplyQuestion& Question);
