// A file descriptor that is closed when its holder goes.
#pragma once

#include <unistd.h>

struct TFd {
  int Fd = -1;
  TFd() = default;
  explicit TFd(int Fd) : Fd(Fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() { Close(); }
  void Close() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
  }
};
