/*
 * Asks the function set by a test before each system call; a nonzero answer becomes errno and the
 * wrapper returns -1 without making the call, except that FaultyClose still closes the descriptor.
 */
#include "qwk/files/fault_seam.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace {
TFaultFn FaultFn = nullptr;
}

void SetFaultFunction(TFaultFn Fn) { FaultFn = Fn; }

int InjectedFault(TSysCall Call) {
  if (!FaultFn) return 0;
  const int err = FaultFn(Call);
  if (err) errno = err;
  return err;
}

int FaultyFsync(int Fd) { return InjectedFault(TSysCall::Fsync) ? -1 : fsync(Fd); }

int FaultyClose(int Fd) {
  if (int err = InjectedFault(TSysCall::Close)) {
    close(Fd);
    // The real close may have changed errno, so the injected value is set again.
    errno = err;
    return -1;
  }
  return close(Fd);
}

int FaultyFtruncate(int Fd, off_t Length) {
  return InjectedFault(TSysCall::Ftruncate) ? -1 : ftruncate(Fd, Length);
}

int FaultyRename(const char* From, const char* To) {
  return InjectedFault(TSysCall::Rename) ? -1 : rename(From, To);
}

int FaultyFlush(const char* Name, bool Directory) {
  const int fd = open(Name, O_RDONLY | O_CLOEXEC | (Directory ? O_DIRECTORY : 0));
  if (fd < 0) return -1;
  const bool ok = !InjectedFault(Directory ? TSysCall::DirFlush : TSysCall::Fsync) && fsync(fd) == 0;
  // Saved before close, which could replace the reason of a failed flush.
  const int err = errno;
  close(fd);
  errno = err;
  return ok ? 0 : -1;
}
