// What is queued for the board under a QWK name, as the queue window shows it: the messages
// of <QWK name>.REP, or of <QWK name>.MSG when there is no packet, each marked with whether
// the packet holds it yet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "qwk/record/queue.h"

struct TQueueEntry {
  TQueuedMessage Message;
  bool InPacket = false;
};

struct TQueueView {
  std::vector<TQueueEntry> Entries;
  std::string Source;  // the file read ("ZRK.REP", "ZRK.MSG"); empty when neither exists
};

// With a packet, its messages; when the local reply file holds all of them and more (a pack
// that failed), the local file's, the further ones not yet in the packet. Without a packet,
// the reply file's messages, those the pack record counts as packed marked as in a packet. Neither file: no entries. Fails, saying why,
// for a file that cannot be read or is damaged.
TResult ReadQueueView(std::string_view QwkName, TQueueView& View);
