// Keeping the packed part of a reply file aside before a new packet is started.
#pragma once

#include <cstdint>
#include <string>

#include "base/result.h"

// Writes the first PackedBytes of Reply (block 0 and the messages a packet held) to Backup,
// a new file, then leaves in Reply its block 0 and the messages behind them. Reply may be a
// symbolic link: its target is rewritten in the target's own directory and the link stays.
// On failure Reply is as it was and no Backup is left.
TResult KeepPackedAside(const std::string& Reply, uint64_t PackedBytes, const std::string& Backup);
