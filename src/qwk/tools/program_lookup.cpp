/*
 * Walks the pieces of a PATH value in order and returns the first absolute candidate that passes
 * as a program; the one-argument form feeds it the environment's PATH, or an empty value when that
 * is unset.
 */
#include "qwk/tools/program_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

std::string FindProgram(std::string_view Name, std::string_view PathValue) {
  if (Name.empty() || Name.find('/') != std::string_view::npos) return {};
  size_t start = 0;
  while (start <= PathValue.size()) {
    size_t end = PathValue.find(':', start);
    if (end == std::string_view::npos) end = PathValue.size();
    std::string_view entry = PathValue.substr(start, end - start);
    start = end + 1;
    if (entry.empty() || entry.front() != '/') continue;
    std::string candidate(entry);
    if (candidate.back() != '/') candidate += '/';
    candidate += Name;
    struct stat st;
    // Directories can pass the X_OK test too, hence the check for a regular file; stat follows
    // links, so a link to a program counts.
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

std::string FindProgram(std::string_view Name) {
  const char* path = std::getenv("PATH");
  return FindProgram(Name, path ? std::string_view(path) : std::string_view());
}
