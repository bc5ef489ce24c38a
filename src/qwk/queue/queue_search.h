// A search of what is queued under a QWK name that keeps only the messages it asks for:
// the reply file of record is read one message at a time (memory does not grow with it),
// and the packet's copy is read straight out of the packet, with no unzip and no scratch
// directory.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "qwk/record/queue.h"

// Asked of each message: its header and at most TMessageSummary::MaxHead bytes of its text.
using TKeepMessage = std::function<bool(const TQueuedMessage& Head)>;
// The longest message a search keeps whole; a longer one is passed over.
inline constexpr size_t MaxKeptMessage = 1 << 20;

// With a packet <QWK name>.REP: the messages that Keep accepts, whole and in order, of the
// local reply file when it holds the packet's copy and more (a pack that failed), else of the
// packet's copy; Source receives the file read. No packet: nothing found, Source empty. Fails,
// saying why, for a file that cannot be read or is damaged.
TResult SearchQueue(std::string_view QwkName, const TKeepMessage& Keep, std::vector<TQueuedMessage>* Kept,
                    std::string* Source);
