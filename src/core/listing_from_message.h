// A queued upload message turned back into the listing it was made from, for editing
// again: a line of hyphens, the header line (number, short name, conference name), the
// body as the message carries it, with key lines for the moderator, the board and the
// entry date that read back to the message's fields, and a closing line of hyphens. The
// listing scan reads the text back to the details the message holds.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "core/conference_details.h"

struct TListingFromMessage {
  std::string Text;             // lines ending in LF, bytes as the message holds them
  TConferenceDetails Details;   // the message's six fields
  std::string HomeBBS, Telephone;  // from its "Posted" line
  bool ReadsBack = false;       // the scan of Text gives Details
};

// QwkBody is the message's text (QWK line ends, pad removed). Fails for a message that is
// no tagged upload (naming what is missing).
TResultOf<TListingFromMessage> ListingFromMessage(std::string_view QwkBody);

// Whether two sets of details are the same, blanks around each field not counted.
bool SameDetails(const TConferenceDetails& A, const TConferenceDetails& B);
