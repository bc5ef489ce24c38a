// Reading a descriptor to its end in pieces, for the few places that read whole files
// (to compare them, to checksum them).
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

// Hands each piece read from Fd to Take(const char*, size_t) until the end of the file;
// false, with errno set, on a read error. Fd stays open.
template <class TTake>
bool ReadChunks(int Fd, TTake&& Take) {
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = read(Fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    Take(static_cast<const char*>(buf), static_cast<size_t>(n));
  }
}
