/*
 * Removes the given queued messages from the back of the list to the front.
 */
#include "mailer/queued_upload.h"

#include "qwk/queue/reply_rewrite.h"


// Stops at the first failure; those removed before it stay removed.
TResult RemoveQueuedListings(std::string_view QwkName, const std::vector<TQueuedListing>& Listings) {
  for (auto it = Listings.rbegin(); it != Listings.rend(); ++it)
    if (TResult removed = RemoveQueuedMessage(QwkName, it->Number, it->Bytes); !removed) return removed;
  return TResult::Ok();
}
