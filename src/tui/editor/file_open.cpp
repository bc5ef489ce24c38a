#include "tui/editor/file_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

TOpenedFile OpenRegularFile(const std::string& Name) {
  TOpenedFile f;
  // O_NOCTTY: a terminal named here must not become the program's controlling one.
  int fd = ::open(Name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    f.Error = errno;
    return f;
  }
  if (::fstat(fd, &f.Status) != 0) {
    f.Error = errno;
    ::close(fd);
    return f;
  }
  if (!S_ISREG(f.Status.st_mode)) {
    f.NotRegular = true;
    ::close(fd);
    return f;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  f.Fd = fd;
  return f;
}
