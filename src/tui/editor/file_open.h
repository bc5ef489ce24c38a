// Opening a file to read it whole. The open never waits: a FIFO with no writer or a
// terminal would otherwise hold the program (and a termination signal's save) until someone
// wrote to it. Only regular files are read.
#pragma once

#include <sys/stat.h>

#include <string>

struct TOpenedFile {
  int Fd = -1;            // open, blocking again, when the file is regular
  int Error = 0;          // errno of a failed open or status check
  bool NotRegular = false;  // opened but a FIFO, a device or a directory: closed again
  struct stat Status {};
};

// Opens Name read-only without blocking, looks at what it opened and keeps it only when it
// is a regular file.
TOpenedFile OpenRegularFile(const std::string& Name);
