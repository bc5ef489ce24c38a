/*
 * Keeps a size and a checksum that tell how much of the front of <QWK name>.MSG has gone into a
 * packet. RecordPackedReply writes them once the packet's member proves equal to the reply file,
 * RecordUnpackedReply resets them to block 0, and PackStateOf checks them against the present
 * bytes to count the packed messages. A missing, malformed or unfitting record makes the state
 * unknown, not an error.
 */
#include "qwk/pack_record.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "qwk/file_names.h"
#include "qwk/read_chunks.h"
#include "qwk/reply_file.h"
#include "qwk/reply_messages.h"
#include "qwk/safe_write.h"

std::string PackRecordName(std::string_view QwkName) {
  std::string wanted = std::string(QwkName) + ".PKD";
  auto found = FindEntry(wanted);
  return found ? *found : UpperAscii(wanted);
}

std::optional<TMemberRecord> ReadPackRecord(std::string_view QwkName) {
  std::string text;
  if (!IsSafeQwkName(QwkName) || !ReadWholeFile(PackRecordName(QwkName), &text) || text.size() > 256)
    return std::nullopt;
  unsigned long long size = 0;
  unsigned crc = 0;
  char tail = 0;
  // The %c must catch the newline after the checksum: a record cut off before it yields two
  // conversions and is refused, and so is a ninth hex digit, which lands in tail.
  if (std::sscanf(text.c_str(), "size %llu\ncrc32 %8x%c", &size, &crc, &tail) != 3 || tail != '\n')
    return std::nullopt;
  return TMemberRecord{size, crc};
}

TResult WritePackRecord(std::string_view QwkName, const TMemberRecord& Record) {
  char text[64];
  std::snprintf(text, sizeof text, "size %llu\ncrc32 %08x\n", static_cast<unsigned long long>(Record.Size),
                Record.Crc);
  return ReplaceFileSafely(PackRecordName(QwkName), text);
}

TResultOf<TPackState> PackStateOf(std::string_view Bytes, const std::string& Name,
                                  const std::optional<TMemberRecord>& Record) {
  std::vector<std::string_view> messages;
  if (TResult split = SplitReplyMessages(Bytes, Name, &messages); !split) return split;
  TPackState state;
  state.Messages = static_cast<uint32_t>(messages.size());
  // Returns the message count alone, with Known not set.
  if (!Record || Record->Size < QwkBlockSize || Record->Size > Bytes.size()) return state;
  // The record must end where a message ends (or after block 0).
  uint32_t packed = 0;
  // A record of block 0 alone skips the walk: known, with zero messages packed.
  if (Record->Size > QwkBlockSize) {
    bool atEnd = false;
    for (std::string_view m : messages) {
      ++packed;
      // The messages are views into Bytes, so this is an offset in the file. With 128-byte blocks
      // and messages of 256 and 384 bytes the ends are 384 and 768; a record of 384 means one
      // packed message, one of 512 fits nowhere.
      const auto end = static_cast<uint64_t>(m.data() + m.size() - Bytes.data());
      if (end == Record->Size) {
        atEnd = true;
        break;
      }
      if (end > Record->Size) break;
    }
    if (!atEnd) return state;
  }
  // The length can fit although a packed message was edited, so the checksum is computed again
  // over that prefix.
  if (!(RecordOf(Bytes.substr(0, Record->Size)) == *Record)) return state;
  state.Known = true;
  state.Packed = packed;
  state.PackedBytes = Record->Size;
  return state;
}

TResultOf<TPackState> ReadPackState(std::string_view QwkName) {
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  auto reply = FindEntry(std::string(QwkName) + ".MSG");
  if (!reply) return TResult::Fail("there is no " + UpperAscii(QwkName) + ".MSG");
  std::string bytes;
  if (!ReadWholeFile(*reply, &bytes)) return TResult::Errno("cannot read " + *reply, errno);
  return PackStateOf(bytes, *reply, ReadPackRecord(QwkName));
}

std::optional<uint32_t> PackedMessageCount(std::string_view QwkName) {
  auto state = ReadPackState(QwkName);
  if (!state || !state->Known) return std::nullopt;
  return state->Packed;
}

void RecordPackedReply(std::string_view QwkName, const std::string& Reply) {
  auto packet = FindEntry(std::string(QwkName) + ".REP");
  std::string member;
  TMemberRecord packed, local;
  if (!packet || !FindMemberNoCase(*packet, std::string(QwkName) + ".MSG", &member, &packed)) return;
  if (!ComputeFileRecord(Reply, &local) || !(local == packed)) return;
  // An old record must not outlive a failed write, as it would describe an earlier state; without
  // one the state is unknown.
  if (!WritePackRecord(QwkName, local)) unlink(PackRecordName(QwkName).c_str());
}

void RecordUnpackedReply(std::string_view QwkName, const std::string& Reply) {
  std::string bytes;
  if (!ReadWholeFile(Reply, &bytes) || bytes.size() < QwkBlockSize) return;
  // Covers just the first block, which PackStateOf reads as nothing packed yet.
  if (!WritePackRecord(QwkName, RecordOf(std::string_view(bytes).substr(0, QwkBlockSize))))
    unlink(PackRecordName(QwkName).c_str());
}
