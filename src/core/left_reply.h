// A reply file that holds messages while its packet is gone. The pack record (see
// qwk/pack_record.h) tells what went into a packet of ours:
// - every message was packed: the packet was most likely uploaded; the user chooses to start
//   a new packet (the old file kept under a free backup name), to add to them, or to cancel;
// - some were never packed: those go into the new packet without a question, and the packed
//   ones (if any) are kept under the backup name;
// - no record matches (a reply file from elsewhere): the same question, with Cancel as its
//   default, since nothing tells whether its messages were ever sent.
// Who answers is the caller's: a dialog on the screen, an option on the command line.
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
  std::string Backup;  // where the packed messages go on a new packet
  bool Known = false;  // the pack record matches: Packed is known
  uint32_t Packed = 0;  // the first Packed messages went into a packet of ours
  uint64_t PackedBytes = 0;  // where they end in the file, block 0 included
  uint64_t Size = 0;   // the file's size
};

enum class TLeftReplyAnswer { StartNewPacket, AddToThem, Cancel };

class TLeftReplyQuestion {
 public:
  virtual ~TLeftReplyQuestion() = default;
  // Asked only when every message was packed or nothing is known (Left.Known false).
  virtual TLeftReplyAnswer Ask(const TLeftReply& Left) = 0;
};

// The left reply file, or none: an unsafe name (the open refuses it), a packet that is there
// (unpacked as always), no reply file, or one that is empty or damaged (the open refuses it,
// with its reason).
std::optional<TLeftReply> FindLeftReply(std::string_view QwkName);

// Whether the user is asked about Left: every message packed, or nothing known.
bool NeedsQuestion(const TLeftReply& Left);

// Settles a left reply file, when there is one, as the comment at the top says. True: go on;
// false: cancelled. Note receives what was done without a question (packed messages kept
// aside), for the user. Fails, with the text the user is shown, when the packed messages
// could not be kept aside; nothing is written then.
TResultOf<bool> SettleLeftReply(std::string_view QwkName, TLeftReplyQuestion& Question, std::string* Note = nullptr);
