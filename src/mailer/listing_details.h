// The parser's one way into the listing mailer: it stores the six details it picked out.
// Kept apart from listing_mailer.h so the parser sees the record it fills, not the views.
#pragma once

#include "base/pstring.h"

// ListingMailer.SetDetails.
void SetListingDetails(const PString<255>& ConfNo, const PString<255>& ShortName,
                       const PString<255>& ConfName, const PString<255>& Moderator,
                       const PString<255>& ModeratorBBS, const PString<255>& EntryDate);
