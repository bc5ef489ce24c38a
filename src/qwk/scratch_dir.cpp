/*
 * Makes scratch directories in the current directory and clears them away again. The name ties the
 * parts together: MakeScratchDir builds it from prefix, kind and six random characters, and
 * IsScratchName accepts just that shape, so RemoveLeftScratchDirs can pick out leftovers and pass
 * those owned by the effective user to RemoveScratchDir.
 */
#include "qwk/scratch_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>


namespace {
constexpr std::string_view Prefix = ".kormail-";
constexpr std::string_view Kinds[] = {"unpack-", "pack-"};
constexpr size_t RandomPart = 6;  // the XXXXXX of mkdtemp

bool IsRandomChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
}  // namespace

bool IsScratchName(std::string_view Name) {
  if (Name.substr(0, Prefix.size()) != Prefix) return false;
  Name.remove_prefix(Prefix.size());
  for (std::string_view kind : Kinds) {
    if (Name.substr(0, kind.size()) != kind) continue;
    std::string_view rest = Name.substr(kind.size());
    if (rest.size() != RandomPart) return false;
    for (char c : rest)
      if (!IsRandomChar(c)) return false;
    return true;
  }
  return false;
}

// Kind comes without its dash, "pack" giving for example .kormail-pack-a1B2c3; a kind that is not
// in Kinds would make a directory that the later sweep does not recognise.
TResultOf<std::string> MakeScratchDir(std::string_view Kind) {
  std::string pattern = std::string(Prefix) + std::string(Kind) + "-XXXXXX";
  if (!mkdtemp(pattern.data()))
    return TResult::Errno("cannot make a scratch directory in the current directory", errno);
  return pattern;
}

void RemoveScratchDir(const std::string& Name) {
  int fd = open(Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  // The owner is checked on the opened descriptor and the entries are unlinked relative to it, so
  // a directory put under the same name afterwards is not the one emptied.
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
    close(fd);
    return;
  }
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  std::vector<std::string> entries;
  while (dirent* e = readdir(dir)) {
    std::string_view n(e->d_name);
    if (n != "." && n != "..") entries.emplace_back(n);
  }
  for (const std::string& e : entries) unlinkat(dirfd(dir), e.c_str(), 0);  // fails on a directory
  closedir(dir);
  // Works only on an empty directory, so one that still holds a subdirectory stays.
  unlinkat(AT_FDCWD, Name.c_str(), AT_REMOVEDIR);
}

void RemoveLeftScratchDirs() {
  DIR* dir = opendir(".");
  if (!dir) return;
  std::vector<std::string> found;
  while (dirent* e = readdir(dir))
    if (IsScratchName(e->d_name)) found.emplace_back(e->d_name);
  closedir(dir);
  for (const std::string& name : found) {
    struct stat st;
    if (lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()) RemoveScratchDir(name);
  }
}
