// The parser's one way into the listing mailer: it stores the six details it picked out.
// Kept apart from listing_mailer.h so the parser sees the record it fills, not the views.
#pragma once

#include "core/conference_details.h"

// ListingMailer.SetDetails.
void SetListingDetails(const TConferenceDetails& Details);
