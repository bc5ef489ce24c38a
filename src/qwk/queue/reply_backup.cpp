/*
 * Splits a reply file at a byte position, writing the backup first so that the packed messages
 * exist there before the reply file is replaced.
 */
#include "qwk/queue/reply_backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "qwk/files/read_chunks.h"
#include "qwk/record/reply_file.h"
#include "qwk/files/safe_write.h"

TResult KeepPackedAside(const std::string& Reply, uint64_t PackedBytes, const std::string& Backup) {
  // Copied in pieces: memory does not grow with the reply file.
  struct stat st;
  if (stat(Reply.c_str(), &st) != 0) return TResult::Errno("cannot read " + Reply, errno);
  const auto size = static_cast<uint64_t>(st.st_size);
  // The least split is block 0 alone.
  if (PackedBytes < QwkBlockSize || PackedBytes > size)
    return TResult::Fail("cannot keep the packed messages of " + Reply + ": it changed while being read");
  if (TResult kept = CreateFileFromRanges(Backup, Reply, {{0, PackedBytes}}); !kept) return kept;
  // With 128-byte blocks, 1280 packed of 2048 bytes leave 128 + 768 = 896 here.
  if (TResult left = ReplaceFileFromRanges(Reply, Reply, {{0, QwkBlockSize}, {PackedBytes, size - PackedBytes}});
      !left) {
    unlink(Backup.c_str());
    return left;
  }
  return TResult::Ok();
}
