/*
 * Makes, marks and sweeps the directories in which the archivers work. MakeScratchDir lets mkdtemp
 * pick the name and then writes the process id into .owner, which OwnerRuns reads back later. Both
 * sweeps first collect the matching names, close the listing, and then remove those directories
 * that belong to the effective user and have no running owner. They differ on a directory without
 * .owner: the sweep of the current directory removes it, the one for listings leaves it.
 */
#include "qwk/archive/scratch_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <string>
#include <vector>

#include "qwk/files/read_chunks.h"


namespace {
constexpr std::string_view Prefix = ".kormail-";
constexpr std::string_view Kinds[] = {"unpack-", "pack-"};
constexpr size_t RandomPart = 6;  // the XXXXXX of mkdtemp

bool IsRandomChar(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'); }

// The file in a scratch directory that names the process that made it.
constexpr char OwnerFile[] = "/.owner";

// Whether the process recorded as the directory's owner still runs. A directory without a
// readable owner counts as left: it was made by a run that died at once or by an older one.
bool OwnerRuns(const std::string& Dir) {
  std::string text;
  if (!ReadWholeFile(Dir + OwnerFile, &text)) return false;
  long pid = 0;
  // Reads the leading digits only, so "1234\n" gives 1234.
  for (char c : text) {
    if (c < '0' || c > '9') break;
    pid = pid * 10 + (c - '0');
    // Keeps a long run of digits from outgrowing pid_t; such a file counts as having no running
    // owner.
    if (pid > 1L << 30) return false;
  }
  // Text without leading digits gives 0, and kill(0, 0) would ask about the caller's own process
  // group and succeed.
  if (pid <= 0) return false;
  // Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but
  // belongs to another user. An id that the system has since given to another process also counts
  // as running, so that directory stays.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
}  // namespace

// ".kormail-pack-a1B2c3" passes; ".kormail-pack-a1B2" fails, having four characters after the kind
// instead of six.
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

void MarkScratchOwner(const std::string& Name) {
  const std::string owner = Name + OwnerFile;
  int fd = open(owner.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const std::string pid = std::to_string(getpid()) + "\n";
    ssize_t n = write(fd, pid.data(), pid.size());
    close(fd);
    // Part of a number would name another process, such as 12 for 1234, so an incomplete file is
    // removed and the directory stays unmarked.
    if (n != static_cast<ssize_t>(pid.size())) unlink(owner.c_str());
  }
}

void RemoveLeftListDirs(const std::string& Dir) {
  constexpr std::string_view ListPrefix = "kormail-list-";
  DIR* dir = opendir(Dir.c_str());
  if (!dir) return;
  std::vector<std::string> found;
  while (dirent* e = readdir(dir)) {
    std::string_view n(e->d_name);
    if (n.size() != ListPrefix.size() + RandomPart || n.substr(0, ListPrefix.size()) != ListPrefix) continue;
    bool random = true;
    for (char c : n.substr(ListPrefix.size())) random = random && IsRandomChar(c);
    if (random) found.emplace_back(Dir + "/" + std::string(n));
  }
  closedir(dir);
  for (const std::string& name : found) {
    struct stat st;
    // Only one that names its owner: a directory of an older run without one may be in use.
    struct stat owner;
    if (lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
        lstat((name + OwnerFile).c_str(), &owner) == 0 && !OwnerRuns(name))
      RemoveScratchDir(name);
  }
}

TResultOf<std::string> MakeScratchDir(std::string_view Kind, const std::string& Dir) {
  // In the current directory the name gets no "./" in front, which keeps it in the form that
  // IsScratchName accepts. mkdtemp replaces the X's in this very string, so afterwards it holds
  // the real name.
  std::string pattern = (Dir == "." ? std::string() : Dir + "/") + std::string(Prefix) + std::string(Kind) + "-XXXXXX";
  if (!mkdtemp(pattern.data()))
    return TResult::Errno("cannot make a scratch directory in " +
                              (Dir == "." ? std::string("the current directory") : Dir),
                          errno);
  MarkScratchOwner(pattern);
  return pattern;
}

void RemoveScratchDir(const std::string& Name) {
  // The owner check and the listing both use this descriptor, so they concern the same directory
  // even if the name is changed meanwhile. O_NOFOLLOW makes the open fail when the name is a link.
  int fd = open(Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
    close(fd);
    return;
  }
  // On success the stream owns the descriptor and closedir closes it; only the failure path closes
  // it by hand.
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
    if (lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && !OwnerRuns(name))
      RemoveScratchDir(name);
  }
}

std::string HideScratchPath(std::string Text, const std::string& Scratch) {
  if (Scratch.empty()) return Text;
  // The form with the slash goes first: "<Scratch>/A.MSG" becomes "A.MSG", where the other order
  // would give "a scratch directory/A.MSG". The search goes on behind the inserted text, so that
  // is not searched again.
  for (const std::string& what : {Scratch + "/", Scratch}) {
    const std::string with = what == Scratch ? "a scratch directory" : "";
    for (size_t at = Text.find(what); at != std::string::npos; at = Text.find(what, at + with.size()))
      Text.replace(at, what.size(), with);
  }
  return Text;
}
