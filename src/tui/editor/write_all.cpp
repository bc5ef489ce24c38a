/*
 * Repeats write until the whole buffer is out, since one call may take only part; empty data
 * succeeds at once.
 */
#include "tui/editor/write_all.h"

#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}
