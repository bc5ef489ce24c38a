#include "qwk/archive/pack_record.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "qwk/files/file_names.h"
#include "qwk/record/queue.h"
#include "qwk/files/read_chunks.h"
#include "qwk/record/reply_file.h"
#include "qwk/record/reply_messages.h"
#include "qwk/files/safe_write.h"

std::string PackRecordName(std::string_view QwkName) {
  std::string wanted = std::string(QwkName) + ".PKD";
  auto found = FindEntry(wanted);
  return found ? *found : UpperAscii(wanted);
}

std::optional<TMemberRecord> ReadPackRecord(std::string_view QwkName) {
  if (!IsSafeQwkName(QwkName)) return std::nullopt;
  // A record is a few bytes of a regular file; anything else (a FIFO, a device) is none.
  auto opened = OpenReplyForReading(PackRecordName(QwkName));
  if (!opened) return std::nullopt;
  char buf[257];
  size_t got = 0;
  const int err = ReadFullAt(*opened, buf, sizeof buf, 0, &got);
  close(*opened);
  if (err || got > 256) return std::nullopt;
  const std::string text(buf, got);
  unsigned long long size = 0;
  unsigned crc = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "size %llu\ncrc32 %8x%c", &size, &crc, &tail) != 3 || tail != '\n')
    return std::nullopt;
  return TMemberRecord{size, crc};
}

TResult WritePackRecord(std::string_view QwkName, const TMemberRecord& Record) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "size %llu\ncrc32 %08x\n",
                              static_cast<unsigned long long>(Record.Size), Record.Crc);
  // Written to a temporary file and renamed over the old record, but not flushed: the record
  // only tells which messages went into a packet, and one lost in a crash (none, or an empty
  // file) reads as no record, which makes the next send ask rather than guess. The message's
  // own durability rests on the flushes of the reply file and the packet.
  const std::string name = PackRecordName(QwkName);
  std::string temp = ".kormail-new-XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return TResult::Errno("cannot write " + name, errno);
  (void)fchmod(fd, 0666 & ~[] { mode_t m = umask(0); umask(m); return m; }());
  const bool written = write(fd, text, static_cast<size_t>(n)) == n;
  const int err = errno;
  if (close(fd) != 0 || !written || rename(temp.c_str(), name.c_str()) != 0) {
    const int why = written ? errno : err;
    unlink(temp.c_str());
    return TResult::Errno("cannot write " + name, why);
  }
  return TResult::Ok();
}

namespace {
// Size and CRC-32 of the first Size bytes of File (fewer when it is shorter); false on a
// read error.
bool PrefixRecord(const std::string& File, uint64_t Size, TMemberRecord* Record) {
  int fd = open(File.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  uLong crc = crc32(0L, Z_NULL, 0);
  uint64_t done = 0;
  char buf[64 * 1024];
  bool ok = true;
  while (done < Size) {
    ssize_t n = read(fd, buf, static_cast<size_t>(std::min<uint64_t>(sizeof buf, Size - done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    crc = crc32_z(crc, reinterpret_cast<const unsigned char*>(buf), static_cast<size_t>(n));
    done += static_cast<uint64_t>(n);
  }
  close(fd);
  Record->Size = done;
  Record->Crc = static_cast<uint32_t>(crc);
  return ok;
}
}  // namespace

TResultOf<TPackState> ReadPackState(std::string_view QwkName) {
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  auto reply = FindEntry(std::string(QwkName) + ".MSG");
  if (!reply) return TResult::Fail("there is no " + UpperAscii(QwkName) + ".MSG");
  // Where each message ends, block 0 included.
  std::vector<uint64_t> ends;
  TResult walk = WalkReplyFile(*reply, [&](const TMessageSummary& M) {
    const auto blocks = static_cast<uint64_t>(ReadBlockCount(M.Head.Header.data()));
    ends.push_back((uint64_t{M.Head.Block} + blocks) * QwkBlockSize);
    return true;
  });
  if (!walk) return walk;
  TPackState state;
  state.Messages = static_cast<uint32_t>(ends.size());
  const auto record = ReadPackRecord(QwkName);
  if (!record || record->Size < QwkBlockSize) return state;
  // The record must end where a message ends (or after block 0).
  uint32_t packed = 0;
  if (record->Size > QwkBlockSize) {
    auto at = std::find(ends.begin(), ends.end(), record->Size);
    if (at == ends.end()) return state;
    packed = static_cast<uint32_t>(at - ends.begin() + 1);
  }
  TMemberRecord prefix;
  if (!PrefixRecord(*reply, record->Size, &prefix) || !(prefix == *record)) return state;
  state.Known = true;
  state.Packed = packed;
  state.PackedBytes = record->Size;
  return state;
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
  if (!WritePackRecord(QwkName, local)) unlink(PackRecordName(QwkName).c_str());
}

void RecordUnpackedReply(std::string_view QwkName, const std::string& Reply) {
  auto opened = OpenReplyForReading(Reply);
  if (!opened) return;
  char block[QwkBlockSize];
  size_t got = 0;
  const int err = ReadFullAt(*opened, block, sizeof block, 0, &got);
  close(*opened);
  if (err || got < QwkBlockSize) return;
  if (!WritePackRecord(QwkName, RecordOf(std::string_view(block, QwkBlockSize))))
    unlink(PackRecordName(QwkName).c_str());
}

void PutBackPackRecord(std::string_view QwkName, const std::optional<TMemberRecord>& Before) {
  if (!Before || !WritePackRecord(QwkName, *Before)) unlink(PackRecordName(QwkName).c_str());
}
