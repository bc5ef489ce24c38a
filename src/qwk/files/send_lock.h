// One send at a time in a directory: an exclusive flock on the lock file .kormail.lock
// in the current directory, held from the left reply question to the packet's check. The
// kernel lets go of it when its holder ends, however it ends, so a killed copy blocks nobody.
#pragma once

#include <functional>

#include "base/result.h"

inline constexpr char SendLockName[] = ".kormail.lock";

class TSendLock {
 public:
  TSendLock() = default;
  explicit TSendLock(int Fd) : Fd(Fd) {}
  TSendLock(TSendLock&& Other) noexcept : Fd(Other.Fd) { Other.Fd = -1; }
  TSendLock& operator=(TSendLock&& Other) noexcept;
  TSendLock(const TSendLock&) = delete;
  TSendLock& operator=(const TSendLock&) = delete;
  ~TSendLock() { Release(); }
  bool Held() const { return Fd >= 0; }
  void Release();

 private:
  int Fd = -1;
};

// Called while another copy holds the lock, about every PollMs: true to go on waiting, false
// to give up. An empty one gives up at once.
using TLockWait = std::function<bool()>;
inline constexpr int SendLockPollMs = 100;

// Takes the lock, waiting as Wait says. Fails when the lock file cannot be opened, or (saying
// that another copy is sending) when Wait gave up.
TResultOf<TSendLock> TakeSendLock(const TLockWait& Wait);

// The text of a send refused because another copy holds the lock.
extern const char OtherCopySendingText[];
