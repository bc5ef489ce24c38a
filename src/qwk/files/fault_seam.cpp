#include "qwk/files/fault_seam.h"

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
