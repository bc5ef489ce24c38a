/*
 * Finds a last message whose header counts more blocks than the reply file holds, and moves that
 * tail into a backup file. FindTornTail walks from header to header by block count and only reads.
 * PutAsideTornTail runs it on the descriptor it later cuts, writes and flushes the backup, and
 * only then truncates the file. That order must stay: cutting first would lose the tail if the
 * backup failed.
 */
#include "qwk/record/torn_tail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "qwk/files/fault_seam.h"
#include "qwk/record/queue.h"
#include "qwk/files/read_chunks.h"
#include "qwk/record/reply_file.h"
#include "qwk/record/reply_messages.h"

namespace {
// The most blocks one message of this program takes: its header and 511 text blocks. A
// larger count is damage, not a cut.
constexpr long MostMessageBlocks = QwkMaxBodyLength / QwkBlockSize + 1;

int ReadAt(int Fd, char* Data, size_t Size, off_t Offset) {
  size_t got = 0;
  if (int err = ReadFullAt(Fd, Data, Size, Offset, &got)) return err;
  return got < Size ? EIO : 0;  // shrank meanwhile
}

// Writes the bytes into a new file Name and flushes it; 0 or the errno of the failure (the
// file is then removed).
int KeepBytes(const std::string& Name, const std::string& Bytes) {
  // O_EXCL refuses a name that is already taken, and that failure returns at once, so the unlink
  // below can only remove a file created here.
  int fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int err = 0;
  for (size_t done = 0; !err && done < Bytes.size();) {
    if ((err = InjectedFault(TSysCall::Write))) break;
    ssize_t n = write(fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing sets no errno and would repeat forever, so it counts as a full
    // disk.
    if (n <= 0) err = n < 0 ? errno : ENOSPC;
    else done += static_cast<size_t>(n);
  }
  if (!err && FaultyFsync(fd) != 0) err = errno;
  if (FaultyClose(fd) != 0 && !err) err = errno;
  if (err) unlink(Name.c_str());
  return err;
}

}  // namespace

std::optional<TTornTail> FindTornTail(int Fd) {
  struct stat st;
  if (fstat(Fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const off_t whole = st.st_size / QwkBlockSize;
  uint32_t number = 0;
  for (off_t block = 1; block < whole;) {
    char header[QwkBlockSize];
    if (ReadAt(Fd, header, sizeof header, block * QwkBlockSize) != 0) return std::nullopt;
    ++number;
    const long count = ReadBlockCount(header);
    if (count <= 0) return std::nullopt;
    if (block + count > whole) {
      if (count > MostMessageBlocks) return std::nullopt;
      // With 10 whole blocks, a header at block 8 that counts 5 gives Present 2. Bytes is taken
      // from the file size instead, so it also covers a partial block at the end, which the
      // division above dropped.
      return TTornTail{block, count, static_cast<long>(whole - block), number, st.st_size - block * QwkBlockSize};
    }
    block += count;
  }
  return std::nullopt;
}

std::optional<TTornTail> FindTornTail(const std::string& Name) {
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the regular file check then
  // turns it away.
  int fd = open(Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  auto tear = FindTornTail(fd);
  close(fd);
  return tear;
}

TResultOf<std::string> PutAsideTornTail(const std::string& Name) {
  int fd = open(Name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string();  // missing or unreadable: the open says what is wrong
  const auto torn = FindTornTail(fd);
  if (!torn) {
    close(fd);
    return std::string();
  }
  const TTornTail& tear = *torn;
  const off_t end = tear.Block * QwkBlockSize;
  std::string tail(static_cast<size_t>(tear.Bytes), '\0');
  if (int err = ReadAt(fd, tail.data(), tail.size(), end)) {
    close(fd);
    return TResult::Errno("cannot read " + Name, err);
  }
  const std::string backup = FreeBackupName(Name + ".torn");
  if (int err = KeepBytes(backup, tail)) {
    close(fd);
    return TResult::Fail(Name + " ends in a message cut short, whose bytes cannot be kept in " + backup + ": " +
                         std::strerror(err) + "; " + Name + " is left as it is");
  }
  if (FaultyFtruncate(fd, end) != 0) {
    // Saved at once, because close and unlink may overwrite errno. The backup can go, as the file
    // still holds the same bytes.
    const int err = errno;
    close(fd);
    unlink(backup.c_str());
    return TResult::Fail(Name + " ends in a message cut short, but cannot be cut back to its last whole message: " +
                         std::strerror(err) + "; it is left as it is");
  }
  const bool flushed = FaultyFsync(fd) == 0;
  const int err = errno;
  close(fd);
  const std::string done = "its " + std::to_string(tail.size()) + " bytes are kept in " + backup + " and " + Name +
                           " was cut back to its last whole message";
  // The file is already cut here, so the backup stays even on failure: it is now the place that
  // holds the tail.
  if (!flushed)
    return TResult::Fail(Name + " ended in a message cut short: " + done + ", but flushing it to disk failed: " +
                         std::strerror(err));
  return Name + " ended in a message cut short (message " + std::to_string(tear.Number) + " at block " +
         std::to_string(tear.Block) + " counts " + std::to_string(tear.Count) + " blocks, " +
         std::to_string(tear.Present) + (tear.Present == 1 ? " is" : " are") + " there), which was never sent: " +
         done + ".";
}
