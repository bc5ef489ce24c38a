// Reading a descriptor: a run of bytes at an offset, or to its end in pieces for the few
// places that read whole files (to compare them, to checksum them).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

// Reads Size bytes at Offset of Fd into Data, or as many as there are before the end of the
// file; Got receives how many. 0, or the errno of a failed read.
inline int ReadFullAt(int Fd, char* Data, size_t Size, off_t Offset, size_t* Got) {
  *Got = 0;
  while (*Got < Size) {
    ssize_t n = pread(Fd, Data + *Got, Size - *Got, Offset + static_cast<off_t>(*Got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    *Got += static_cast<size_t>(n);
  }
  return 0;
}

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

// The whole of file Name into Bytes; false, with errno set, when it cannot be opened or read
// (EISDIR for a directory).
inline bool ReadWholeFile(const std::string& Name, std::string* Bytes) {
  int fd = open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Bytes->clear();
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_size > 0) Bytes->reserve(static_cast<size_t>(st.st_size));
  bool ok = ReadChunks(fd, [&](const char* Piece, size_t N) { Bytes->append(Piece, N); });
  int err = errno;
  close(fd);
  errno = err;
  return ok;
}
