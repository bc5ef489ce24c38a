// Reading back an upload message that is already queued: which listed conference it
// carries (the first field behind "#APC#" on its tag line) and the first line of the listing
// in it (the line behind "#TEXT#"); and the uploads queued for a listed conference.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qwk/record/queue.h"
#include "qwk/queue/queue_view.h"

// The conference number of the listing, as the tag line carries it (trailing blanks
// removed); empty when the message is no tagged upload.
std::string ListedConference(const TQueuedMessage& Message);
// The listing's first line; the message's first line when it is no tagged upload.
std::string_view LeadLine(const TQueuedMessage& Message);
// The line of a message's text that starts at From (up to 0xE3), without the blank a CR
// became; From moves to the next line.
std::string_view QwkLine(std::string_view Text, size_t& From);

// An upload already queued for the same listed conference as the one about to be sent.
struct TQueuedListing {
  uint32_t Number = 0;   // in the reply file, from 1
  std::string Source;    // the file it was read from (ZRK.REP, ZRK.MSG)
  std::string Subject;
  std::string Lead;      // the listing's first line
  std::string Bytes;     // header and text blocks, to check it is still the one at removal
  bool InPlace = false;  // replaced by a send, the new message takes its place in the file
};

// The queued message M of the file Source as such an upload.
TQueuedListing QueuedListingOf(const TQueuedMessage& M, const std::string& Source);

// A field without the blanks around it.
std::string_view TrimBlanks(std::string_view Field);
// Whether two listed conference numbers are the same: numbers by value ("090" is "90"),
// anything else as written; blanks around them do not count.
bool SameListedConference(std::string_view A, std::string_view B);
// Without a packet, the first messages of the reply file that are the left reply question's
// (core/left_reply.h): those a packet of ours took (most likely uploaded), or all when nothing
// is known of them. 0 with a packet.
uint32_t LeftReplyMessages(std::string_view QwkName);
// The uploads queued under QwkName whose tag line carries ConfNo, in file order: those of the
// packet (with any its reply file holds beyond it) or, with no packet, those of the reply file
// that never went into one (a retried send whose pack failed finds its message there). None
// when ConfNo is blank or the queue cannot be read (the send then reports why).
std::vector<TQueuedListing> FindQueuedListings(std::string_view QwkName, std::string_view ConfNo);
// What a send asks of the queue, in one search: the uploads whose tag line carries ConfNo
// (as FindQueuedListings), the numbers of the messages whose body (pad removed) is Body
// (none asked when Body is empty), and the message whose header and text are Bytes as it
// stands now, with a packet (none asked when Bytes is empty). Memory holds only the messages
// kept.
struct TQueueSearch {
  std::vector<TQueuedListing> SameConference;
  std::vector<uint32_t> SameBody;
  std::optional<TQueuedListing> SameBytes;
  std::string Source;  // the file read
};
TQueueSearch SearchQueued(std::string_view QwkName, std::string_view ConfNo, std::string_view Body,
                          std::string_view Bytes = {});
// Header or text bytes for the screen: control characters, which would draw as symbols,
// become '?'.
std::string PrintableText(std::string_view Bytes);
