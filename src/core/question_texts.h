// The words of the send's questions, the same whether a dialog asks them or an option of
// --send answers them (the refusal then quotes the question).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/queued_listings.h"

// Names the queued message (the last of them) by its number, subject and first line.
std::string ReplaceQuestionText(std::string_view ConfNo, const std::vector<TQueuedListing>& Queued);

// The left reply file question: Reply holds Count messages, Packet is missing, Backup is where
// the old file goes on a new packet. Known: the pack record shows all of them were packed;
// false: nothing shows they ever were.
std::string LeftReplyText(std::string_view Reply, uint32_t Count, std::string_view Packet, std::string_view Backup,
                          bool Known = true);
