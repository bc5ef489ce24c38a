// The header fields of a queued message that a board's reader shows beside To, From and
// Subject: the date and time it was written and whether it is public.
#pragma once

#include <string>
#include <string_view>

#include "qwk/record/queue.h"

// "MM-DD-YY HH:MM" as the header holds them (bytes 8-15 and 16-20), blanks removed.
std::string MessageDateTime(const TQueuedMessage& Message);
// The status byte (byte 0) says private: '*' or '+' (read or not).
bool IsPrivateMessage(const TQueuedMessage& Message);
inline std::string_view PublicText(const TQueuedMessage& Message) {
  return IsPrivateMessage(Message) ? "private" : "public";
}
