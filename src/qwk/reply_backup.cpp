/*
 * Splits a reply file at PackedBytes, writing the backup before the original is replaced, so the
 * packed messages are on file throughout.
 */
#include "qwk/reply_backup.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "qwk/read_chunks.h"
#include "qwk/reply_file.h"
#include "qwk/safe_write.h"

TResult KeepPackedAside(const std::string& Reply, uint64_t PackedBytes, const std::string& Backup) {
  std::string bytes;
  if (!ReadWholeFile(Reply, &bytes)) return TResult::Errno("cannot read " + Reply, errno);
  if (PackedBytes < QwkBlockSize || PackedBytes > bytes.size())
    return TResult::Fail("cannot keep the packed messages of " + Reply + ": it changed while being read");
  const std::string_view all(bytes);
  if (TResult kept = CreateFileSafely(Backup, all.substr(0, PackedBytes)); !kept) return kept;
  // Both parts start with block 0: with 128-byte blocks, 640 bytes split at 384 leave 128 + 256
  // here.
  std::string rest(all.substr(0, QwkBlockSize));
  rest += all.substr(PackedBytes);
  if (TResult left = ReplaceFileSafely(Reply, rest); !left) {
    // Reply still holds everything, so the backup would only duplicate it.
    unlink(Backup.c_str());
    return left;
  }
  return TResult::Ok();
}
