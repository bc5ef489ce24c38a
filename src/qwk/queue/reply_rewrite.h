// Taking messages out of the queue: the reply file is rewritten without them into a scratch
// file, the packet made from that is put in place first, and only then the new reply file
// takes the place of the old one. A failure before the packet is in place changes neither
// file; a kill between the two renames leaves the new packet beside the old reply file,
// whose messages all went into a packet of ours, and the next send takes the packet's copy
// (keeping the old file aside, see reply_packet.h).
//
// The rewrite rule: block 0 stays as it is; the messages behind a removed one move up by
// its blocks, each with its header and text blocks unchanged (the block count in bytes
// 116-121 still counts the same blocks) except for the logical number in bytes 125-126,
// which becomes the message's new ordinal in the file (1, 2, ...); a one-for-one
// replacement (TRemoval::TakenByLast) moves the last message into the removed one's place.
// Bytes behind the last
// whole block belong to no message and are dropped. A HEADERS.DAT of another reader in the
// packet has its sections moved with their messages (qwk/headers_dat.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// The bytes of a reply file without message Index (from 0) of Messages, the spans that
// SplitReplyMessages found in Bytes.
std::string ReplyWithout(std::string_view Bytes, const std::vector<std::string_view>& Messages, size_t Index);

// A message to take out: its number (from 1) and what the caller saw of it (header and text
// blocks); when the message there now says something else, nothing is changed.
struct TRemoval {
  uint32_t Number = 0;
  std::string Expected;
  // The reply file's last message (the one a send just added) takes its place rather than
  // staying last; heeded when it is the only removal.
  bool TakenByLast = false;
};

// Under the send lock, which the caller holds: rewrites the reply file of record without the
// messages of Remove and, when there is a packet, packs it once and puts both in place as the
// comment at the top says. Reply names the reply file of record when the caller has just
// written it (a send that replaces a queued message, so that the send and the removal make
// one pack); empty: it is taken out of the packet first, as a send takes it. Unconfirmed
// receives the reason when a flush of a directory after the renames failed (the change is
// made; that it survives a crash is not confirmed). On any failure the result says why and
// what is left. What went into the packet is not recorded here (RecordPackedReply): the
// caller does that, as a send does after its close.
TResult RewriteQueue(std::string_view QwkName, const std::vector<TRemoval>& Remove, const std::string& Reply = {},
                     std::string* Unconfirmed = nullptr);

// For a send that replaces queued messages, in place of CloseReplyPacket: closes the reply
// file (which confirms the new message in it, Notes->ReplyConfirmed), then RewriteQueue on it,
// so that the new message goes in and the old ones go out with one pack. After a failure of
// the close nothing was added; after a failure of the rewrite the new message is kept in the
// reply file for the next send and the old ones stay queued (the reason says so).
struct TCloseNotes;
TResult CloseReplyPacketWithout(std::string_view QwkName, const std::vector<TRemoval>& Remove, TCloseNotes* Notes);

// Takes the send lock (refused at once while another copy sends), then RewriteQueue.
TResult RemoveQueuedMessages(std::string_view QwkName, const std::vector<TRemoval>& Remove,
                             std::string* Unconfirmed = nullptr);
TResult RemoveQueuedMessage(std::string_view QwkName, uint32_t Number, std::string_view Expected,
                            std::string* Unconfirmed = nullptr);
