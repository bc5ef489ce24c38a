#include "tui/editor/emergency_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tui/driver/program_names.h"

namespace {
constexpr size_t PathMax = 4096;
constexpr size_t MaxDirs = 4;

struct TDir {
  char Path[PathMax];
  bool Private;  // a fresh directory to be made under Path
  bool Made;     // made (or found) already
};
TDir Dirs[MaxDirs];
size_t Count = 0;
bool Prepared = false;
char PrivatePath[PathMax];

void Add(const std::string& Path, bool IsPrivate) {
  // A name too long for the buffer, or relative, is no place to save.
  if (Count >= MaxDirs || Path.empty() || Path[0] != '/' || Path.size() + 64 > PathMax) return;
  TDir& d = Dirs[Count++];
  std::memcpy(d.Path, Path.c_str(), Path.size() + 1);
  d.Private = IsPrivate;
  d.Made = false;
}

// Makes every missing directory of Path (mode 0700); true when Path is a directory then.
bool MakeDirs(char* Path) {
  for (char* p = Path + 1; *p; ++p) {
    if (*p != '/') continue;
    *p = 0;
    int r = mkdir(Path, 0700);
    *p = '/';
    if (r != 0 && errno != EEXIST) return false;
  }
  if (mkdir(Path, 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  return stat(Path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Appends the decimal n to the zero-terminated s.
void AppendNumber(char* S, unsigned long N) {
  char digits[24];
  size_t k = 0;
  do { digits[k++] = static_cast<char>('0' + N % 10); N /= 10; } while (N);
  size_t at = std::strlen(S);
  while (k) S[at++] = digits[--k];
  S[at] = 0;
}

// "<parent>/<program>-<uid>-<pid>-<n>", made with mode 0700 by this call: mkdir fails on any
// entry that is there, a link included, so nobody else's directory is ever taken.
const char* MakePrivate(const char* Parent) {
  const char* program = ProgramNames().Name;
  if (std::strlen(Parent) + std::strlen(program) + 64 > PathMax) return nullptr;
  for (unsigned n = 0; n < 100; ++n) {
    std::strcpy(PrivatePath, Parent);
    std::strcat(PrivatePath, "/");
    std::strcat(PrivatePath, program);
    std::strcat(PrivatePath, "-");
    AppendNumber(PrivatePath, getuid());
    std::strcat(PrivatePath, "-");
    AppendNumber(PrivatePath, static_cast<unsigned long>(getpid()));
    std::strcat(PrivatePath, "-");
    AppendNumber(PrivatePath, n);
    if (mkdir(PrivatePath, 0700) == 0) return PrivatePath;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}
}  // namespace

void PrepareEmergencyDirs(bool Again) {
  if (Prepared && !Again) return;
  std::vector<std::string> dirs;
  const char* home = std::getenv("HOME");
  std::string homeDir = home && home[0] == '/' ? home : "";
  while (homeDir.size() > 1 && homeDir.back() == '/') homeDir.pop_back();
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string program = ProgramNames().Name;
  if (state && state[0] == '/') dirs.push_back(std::string(state) + "/" + program);
  else if (!homeDir.empty()) dirs.push_back(homeDir + "/.local/state/" + program);
  if (!homeDir.empty()) dirs.push_back(homeDir);
  SetEmergencyDirs(dirs, "/tmp");
}

void SetEmergencyDirs(const std::vector<std::string>& Dirs, const std::string& PrivateParent) {
  Count = 0;
  for (const std::string& d : Dirs) Add(d, false);
  if (!PrivateParent.empty()) Add(PrivateParent, true);
  PrivatePath[0] = 0;
  Prepared = true;
}

size_t EmergencyFallbackCount() { return Count; }

const char* EmergencyFallbackDir(size_t I) {
  if (I >= Count) return nullptr;
  TDir& d = Dirs[I];
  if (d.Private) {
    if (!d.Made) {
      if (!MakePrivate(d.Path)) return nullptr;
      d.Made = true;
    }
    return PrivatePath;
  }
  if (!d.Made && !MakeDirs(d.Path)) return nullptr;
  d.Made = true;
  return d.Path;
}

const char* EmergencyStateDir() {
  if (Count == 0 || Dirs[0].Private) return nullptr;
  return EmergencyFallbackDir(0);
}

void TidyEmergencyDirs() {
  for (size_t i = 0; i < Count; ++i)
    if (Dirs[i].Private && Dirs[i].Made && rmdir(PrivatePath) == 0) Dirs[i].Made = false;
}
