// What went into a packet of ours. After every pack that put the reply file <QWK name>.MSG
// into <QWK name>.REP, its size and CRC-32 are kept in <QWK NAME>.PKD beside it (two lines
// of text, "size 640" and "crc32 1a2b3c4d", written to a temporary file, flushed and
// renamed into place). The reply file's first Size bytes are then block 0 and the messages
// that a packet of ours holds; messages behind them were never packed. A reply file that
// was made here and never packed has a record of its block 0 alone. A reply file from
// elsewhere has no record, or one that its bytes do not match.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "qwk/archive/member_record.h"

// <QWK name>.PKD as spelled on disk, else in upper case.
std::string PackRecordName(std::string_view QwkName);

// The record, or none when there is no record file or it does not read as one.
std::optional<TMemberRecord> ReadPackRecord(std::string_view QwkName);
TResult WritePackRecord(std::string_view QwkName, const TMemberRecord& Record);

// How much of a reply file went into a packet of ours.
struct TPackState {
  bool Known = false;         // a record matches the file's first bytes, at a message's end
  uint32_t Messages = 0;      // messages in the file
  uint32_t Packed = 0;        // the first Packed of them were packed (0 when not Known)
  uint64_t PackedBytes = 0;   // the bytes they end at, block 0 included (Known only)
};

// The state of <QWK name>.MSG in the current directory against its record, read message by
// message (memory does not grow with the file). Fails when there is no reply file or it
// cannot be read or is damaged.
TResultOf<TPackState> ReadPackState(std::string_view QwkName);

// The number of messages of <QWK name>.MSG that are in a packet this program wrote: none
// when that is not known (no reply file, no record, a file from elsewhere or a damaged one).
std::optional<uint32_t> PackedMessageCount(std::string_view QwkName);

// After a pack: when the packet <QWK name>.REP holds the bytes of the reply file Reply, they
// are recorded as packed. Nothing is recorded otherwise; a record that could not be written is
// removed, so that no stale record outlives a pack.
void RecordPackedReply(std::string_view QwkName, const std::string& Reply);
// For a reply file that holds no message yet: its block 0 is recorded, nothing packed.
void RecordUnpackedReply(std::string_view QwkName, const std::string& Reply);
// Puts back the record a send found (ReadPackRecord before it), none removing it: a send
// that added nothing leaves no record of a reply file it made and took away again.
void PutBackPackRecord(std::string_view QwkName, const std::optional<TMemberRecord>& Before);
