/*
 * Lets one holder at a time have the send lock of the current directory. TakeSendLock opens or
 * creates the lock file, tries the flock without blocking and repeats as long as Wait agrees; the
 * locked descriptor then belongs to the returned TSendLock. The file stays after release, since
 * the flock counts and not the file's existence.
 */
#include "qwk/files/send_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

const char OtherCopySendingText[] =
    "Another copy of Korla Mail is sending in this directory; nothing was written. Send again when it is done.";

TSendLock& TSendLock::operator=(TSendLock&& Other) noexcept {
  // Moving an object onto itself would otherwise close the descriptor and lose the lock.
  if (this != &Other) {
    Release();
    Fd = Other.Fd;
    Other.Fd = -1;
  }
  return *this;
}

void TSendLock::Release() {
  if (Fd >= 0) close(Fd);  // closing the only descriptor lets go of the flock
  Fd = -1;
}

TResultOf<TSendLock> TakeSendLock(const TLockWait& Wait) {
  // Never waits in open on a FIFO put there; only a regular file is locked.
  int fd = open(SendLockName, O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return TResult::Errno(std::string("cannot open the lock file ") + SendLockName, errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return TResult::Fail(std::string("the lock file ") + SendLockName +
                         " is not a regular file; nothing was written. Remove it, then send again.");
  }
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return TSendLock(fd);
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      TResult failed = TResult::Errno(std::string("cannot lock ") + SendLockName, errno);
      close(fd);
      return failed;
    }
    if (!Wait || !Wait()) {
      close(fd);
      return TResult::Fail(OtherCopySendingText);
    }
    // 100 ms become 100000000 ns. tv_nsec must stay below one second, so SendLockPollMs has to
    // stay below 1000.
    const timespec pause{0, SendLockPollMs * 1000000L};
    nanosleep(&pause, nullptr);
  }
}
