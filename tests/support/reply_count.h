// The number of messages in a reply file, for checks: none when it cannot be read or is
// damaged (ReadReplyFile says why).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "qwk/record/queue.h"

inline size_t MessagesIn(const std::string& FileName) {
  std::vector<TQueuedMessage> messages;
  return ReadReplyFile(FileName, &messages) ? messages.size() : 0;
}
