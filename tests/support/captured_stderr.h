// What a call writes to file descriptor 2, by way of a scratch file.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/files.h"

template <typename F>
std::string CapturedStderr(F&& Call) {
  std::fflush(stderr);
  char name[] = "/tmp/kormail-stderr-XXXXXX";
  int fd = mkstemp(name);
  int saved = dup(2);
  dup2(fd, 2);
  Call();
  dup2(saved, 2);
  close(saved);
  close(fd);
  std::string text = ReadFile(name);
  unlink(name);
  return text;
}
