// Uploads already queued (core/queued_listings.h), as the mailer shows and removes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "core/queued_listings.h"
#include "qwk/record/queue.h"
#include "qwk/queue/queue_view.h"

// Removes them (the last first, so the numbers of the others hold). Fails with the reason;
// those removed before the failure stay removed.
TResult RemoveQueuedListings(std::string_view QwkName, const std::vector<TQueuedListing>& Listings);
