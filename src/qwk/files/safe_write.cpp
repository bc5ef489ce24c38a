/*
 * Replaces or creates whole files and flushes them to disk before reporting success. A replacement
 * resolves links, fills a temporary file beside the target, renames it over the target and flushes
 * the directory. A creation opens the final name exclusively and removes it again if filling
 * fails. The bytes come from memory through FillAndClose or from another file through
 * CopyRangesAndClose; both close the descriptor whatever happens, so their callers must not.
 */
#include "qwk/files/safe_write.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <functional>

namespace {
int WriteAllFd(int Fd, std::string_view Bytes) {
  size_t done = 0;
  while (done < Bytes.size()) {
    ssize_t n = write(Fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // No progress without an error would loop forever, so it is reported as a full disk.
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Writes, flushes and closes fd; 0 or the errno of the first failure (fd is closed either way).
int FillAndClose(int Fd, std::string_view Bytes) {
  int err = WriteAllFd(Fd, Bytes);
  if (!err && fsync(Fd) != 0) err = errno;
  // close can still report a write error; an earlier one takes precedence, being the cause.
  if (close(Fd) != 0 && !err) err = errno;
  return err;
}
}  // namespace

std::string DirectoryOf(const std::string& Path) {
  size_t slash = Path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/x" the part before the slash is empty, and the root has to be named.
  return slash == 0 ? "/" : Path.substr(0, slash);
}

std::string LinkTarget(const std::string& Path) {
  std::string path = Path;
  // The limit ends a circle of links, with whichever path was reached by then.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    // A missing target ends the walk as well and is itself returned, so a dangling link gets its
    // file at the place it points to.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[PATH_MAX];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return path;
    std::string target(buf, static_cast<size_t>(n));
    // A link up/zrk.rep that holds "../q/z.rep" becomes "up/../q/z.rep".
    path = target[0] == '/' || path.find('/') == std::string::npos ? target : DirectoryOf(path) + "/" + target;
  }
  return path;
}

TResult FlushDirectory(const std::string& Dir) {
  int fd = open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return TResult::Errno("cannot flush the directory " + Dir + " to disk", errno);
  bool ok = fsync(fd) == 0;
  // Saved because close may overwrite errno.
  int err = errno;
  close(fd);
  if (!ok) return TResult::Errno("cannot flush the directory " + Dir + " to disk", err);
  return TResult::Ok();
}

namespace {
// Writes the new Path (after links) into a temporary file beside it with Fill (which closes
// the file; 0 or the errno) and renames it over Path. The new file keeps the old one's
// permissions; when there is none, 0666 less the umask if UmaskModeWhenNew, else the
// temporary file's own.
TResult ReplaceThroughTemporary(const std::string& Path, bool UmaskModeWhenNew,
                                const std::function<int(int Fd)>& Fill) {
  const std::string target = LinkTarget(Path);
  const std::string dir = DirectoryOf(target);
  // In the target's own directory, since rename cannot cross file systems.
  std::string temp = (dir == "." ? std::string() : dir + "/") + ".kormail-new-XXXXXX";
  // mkostemp puts the real name into temp in place and creates the file with mode 0600.
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return TResult::Errno("cannot write a new " + Path + " (no temporary file in " + dir + ")", errno);
  struct stat st;
  // The mode is set before the rename, so that the file takes its name with it. The umask can be
  // read only by setting it, so it is set to 0 and put back at once.
  if (stat(target.c_str(), &st) == 0) (void)fchmod(fd, st.st_mode & 07777);
  else if (UmaskModeWhenNew) (void)fchmod(fd, 0666 & ~[] { mode_t m = umask(0); umask(m); return m; }());
  // Fill has closed fd by now; only the temporary name is left to remove.
  if (int err = Fill(fd)) {
    unlink(temp.c_str());
    return TResult::Errno("cannot write " + Path, err);
  }
  // Up to here the target has not been touched, so a failure before or in this call leaves the old
  // bytes in place.
  if (rename(temp.c_str(), target.c_str()) != 0) {
    int err = errno;
    unlink(temp.c_str());
    return TResult::Errno("cannot write " + Path, err);
  }
  return FlushDirectory(dir);
}
}  // namespace

TResult ReplaceFileSafely(const std::string& Path, std::string_view Bytes) {
  return ReplaceThroughTemporary(Path, true, [&](int Fd) { return FillAndClose(Fd, Bytes); });
}

namespace {
// Copies the Ranges of the file Source into Fd in pieces, flushes and closes Fd; 0 or the
// errno (EIO when Source is shorter than a range).
int CopyRangesAndClose(int Fd, const std::string& Source, const std::vector<TByteRange>& Ranges) {
  // O_NONBLOCK keeps the open from waiting when Source is a FIFO.
  int in = open(Source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int err = in < 0 ? errno : 0;
  if (!err) {
    char buf[64 * 1024];
    for (const TByteRange& r : Ranges)
      for (uint64_t done = 0; !err && done < r.Size;) {
        // A range of 150000 bytes is copied as 65536, 65536 and 18928.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buf, r.Size - done));
        ssize_t n = pread(in, buf, want, static_cast<off_t>(r.Offset + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero here means that the file ended inside the range.
        if (n <= 0) {
          err = n < 0 ? errno : EIO;
          break;
        }
        err = WriteAllFd(Fd, std::string_view(buf, static_cast<size_t>(n)));
        done += static_cast<uint64_t>(n);
      }
    close(in);
  }
  // Also reached when Source could not be opened, because Fd has to be closed in that case too.
  if (!err && fsync(Fd) != 0) err = errno;
  if (close(Fd) != 0 && !err) err = errno;
  return err;
}
}  // namespace

TResult CreateFileFromRanges(const std::string& Path, const std::string& Source,
                             const std::vector<TByteRange>& Ranges) {
  // O_EXCL fails on an existing entry, so the unlink below only concerns a file created here.
  int fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return TResult::Errno("cannot create " + Path, errno);
  if (int err = CopyRangesAndClose(fd, Source, Ranges)) {
    unlink(Path.c_str());
    return TResult::Errno("cannot write " + Path, err);
  }
  return FlushDirectory(DirectoryOf(Path));
}

TResult ReplaceFileFromRanges(const std::string& Path, const std::string& Source,
                              const std::vector<TByteRange>& Ranges) {
  // With false, a Path that did not exist keeps the temporary file's 0600 instead of following the
  // umask.
  return ReplaceThroughTemporary(Path, false, [&](int Fd) { return CopyRangesAndClose(Fd, Source, Ranges); });
}

TResult ReplaceFileWithCopy(const std::string& Path, const std::string& Source) {
  struct stat st;
  if (stat(Source.c_str(), &st) != 0) return TResult::Errno("cannot read " + Source, errno);
  // The size is fixed here: bytes appended to Source later are left out, and a Source that shrinks
  // meanwhile fails with EIO.
  return ReplaceFileFromRanges(Path, Source, {{0, static_cast<uint64_t>(st.st_size)}});
}

TResult CreateFileSafely(const std::string& Path, std::string_view Bytes) {
  int fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return TResult::Errno("cannot create " + Path, errno);
  if (int err = FillAndClose(fd, Bytes)) {
    unlink(Path.c_str());
    return TResult::Errno("cannot write " + Path, err);
  }
  return FlushDirectory(DirectoryOf(Path));
}
