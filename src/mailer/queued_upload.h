// Uploads already queued (core/queued_listings.h) and the queue's messages, as the mailer
// shows them.
#pragma once

#include "core/queued_listings.h"
#include "qwk/record/queue.h"
#include "qwk/queue/queue_view.h"
