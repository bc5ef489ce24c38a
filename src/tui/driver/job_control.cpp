#include "tui/driver/job_control.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {
// The parent of Pid from /proc/Pid/stat (the field after the state, which follows the
// command name's closing parenthesis); 0 when it cannot be read.
pid_t ParentOf(pid_t Pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(Pid));
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[1024];
  ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return 0;
  buf[n] = '\0';
  const char* close = std::strrchr(buf, ')');
  int parent = 0;
  char state = 0;
  if (!close || std::sscanf(close + 1, " %c %d", &state, &parent) != 2) return 0;
  return parent;
}
}  // namespace

bool CanStopJob() {
  const pid_t group = getpgrp(), session = getsid(0);
  pid_t pid = getpid();
  // A chain of wrappers in the same group (a script that runs the program) is walked up;
  // the depth is bounded in case /proc tells something odd.
  for (int depth = 0; depth < 64; ++depth) {
    const pid_t parent = depth == 0 ? getppid() : ParentOf(pid);
    if (parent <= 0) return false;
    const pid_t parentGroup = getpgid(parent);
    if (parentGroup < 0) return false;
    if (parentGroup != group) return getsid(parent) == session;
    pid = parent;
  }
  return false;
}
