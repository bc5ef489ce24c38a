// Reading back an upload message that is already queued: which listed conference it
// carries (the first field behind "#APC#" on its tag line) and the first line of the listing
// in it (the line behind "#TEXT#").
#pragma once

#include <string>
#include <string_view>

#include "qwk/queue.h"

// The conference number of the listing, as the tag line carries it (trailing blanks
// removed); empty when the message is no tagged upload.
std::string ListedConference(const TQueuedMessage& Message);
// The listing's first line; the message's first line when it is no tagged upload.
std::string_view LeadLine(const TQueuedMessage& Message);
// The first line of a message's text (up to 0xE3), without the blank a CR became.
std::string_view QwkLine(std::string_view Text, size_t& From);
