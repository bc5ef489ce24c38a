// Test seam over the system calls of a send that can fail once the reply file is being
// changed: the append and its restore, the flush and close of the reply file, the put-aside
// of a torn tail, and the copy, flush and rename that replace the packet. A test sets a
// function that is asked before each such call and fails it ("the 3rd fsync fails with
// EIO"); by default every call runs.
#pragma once

#include <sys/types.h>

enum class TSysCall { Write, Fsync, Close, Ftruncate, Rename, Copy, DirFlush };

// 0 lets the call run; an errno fails it as if the system had.
using TFaultFn = int (*)(TSysCall Call);
void SetFaultFunction(TFaultFn Fn);  // nullptr: no failures

// 0, or the errno the call is to fail with (errno is set to it).
int InjectedFault(TSysCall Call);

// The calls themselves, each asked about first. FaultyClose closes the descriptor even when
// it reports a failure, as close does.
int FaultyFsync(int Fd);
int FaultyClose(int Fd);
int FaultyFtruncate(int Fd, off_t Length);
int FaultyRename(const char* From, const char* To);
// Opens Name (a directory when Directory), flushes it to disk and closes it; asked about as
// Fsync or DirFlush once it is open.
int FaultyFlush(const char* Name, bool Directory);
