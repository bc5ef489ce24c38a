// A queued upload opened again as a listing: the listing rebuilt from the message in a new
// window, where F9 replaces the message it came from without the Replace question.
#pragma once

#include <string>

#include "mailer/queued_upload.h"
#include "qwk/queue/queue_view.h"

class TListingEditor;

// Opens the entry's listing in a new window; a message that is no listing upload is told.
void EditQueuedUpload(const TQueueEntry& Entry, const std::string& Source);
// F9 in such a window: the addressing the board saw on the message (its conference, public
// flag, home board and number) is put into "Where to send Message", then the ordinary F9
// replaces the message; the window then stands for the new one.
void WriteQwkReplacing(TListingEditor& Editor);
// "Message 2 of ZRK.REP (F9 replaces it)".
std::string RequeueTitle(const TQueuedListing& Message);
