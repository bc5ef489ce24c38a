/*
 * Writes and parses the header that identifies a recovery copy, and finds, reads and deletes the
 * copies in the recovery directory. The header names the writing process by pid, start time and
 * boot id, and parsing turns those back into whether that process still runs. Listing parses the
 * head of each candidate and keeps those whose file size equals header plus text; the search for
 * left copies filters that list. Reading the text opens and checks the file again, because it may
 * have changed since it was listed.
 */
#include "tui/editor/recovery_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "tui/editor/emergency_dirs.h"

namespace {
constexpr std::string_view Magic = "RECOVERY-COPY 1\n";

std::string ReadSmallFile(const char* name) {
  std::string out;
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[1024];
  ssize_t n = ::read(fd, buf, sizeof buf);
  if (n > 0) out.assign(buf, static_cast<size_t>(n));
  ::close(fd);
  return out;
}

// The boot's id: a pid and a start time only name a process within one boot.
const std::string& BootId() {
  static const std::string id = [] {
    std::string s = ReadSmallFile("/proc/sys/kernel/random/boot_id");
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s.empty() ? std::string("-") : s;
  }();
  return id;
}

// When process pid started (clock ticks since boot, /proc/<pid>/stat field 22); 0 when it
// cannot be read (no such process).
unsigned long long StartTime(long pid) {
  char name[64];
  std::snprintf(name, sizeof name, "/proc/%ld/stat", pid);
  std::string s = ReadSmallFile(name);
  // The process name stands in parentheses and may itself hold spaces or ")", so fields are
  // counted from the last ")".
  size_t paren = s.rfind(')');
  if (paren == std::string::npos) return 0;
  // After the name: field 3 (the state) onwards; the start time is field 22.
  const char* p = s.c_str() + paren + 1;
  // Skips fields 3 to 21, leaving p at the space before field 22, which strtoull passes over. A
  // line that ends early leaves p at its end and yields 0.
  for (int field = 3; field < 22 && *p; ++field) {
    while (*p == ' ') ++p;
    while (*p && *p != ' ') ++p;
  }
  return std::strtoull(p, nullptr, 10);
}

// Takes at most 20 digits, leading zeros included; a further digit stays in s, where the caller's
// next Take fails on it. Without a digit s is unmoved and n is 0.
bool ParseNumber(std::string_view& s, unsigned long long& n) {
  size_t i = 0;
  n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i < 20) n = n * 10 + static_cast<unsigned>(s[i++] - '0');
  if (i == 0) return false;
  s.remove_prefix(i);
  return true;
}

bool Take(std::string_view& s, std::string_view word) {
  if (!s.starts_with(word)) return false;
  s.remove_prefix(word.size());
  return true;
}

bool ParseOwner(std::string_view& s, bool& alive) {
  unsigned long long pid = 0, start = 0;
  if (!Take(s, "owner ") || !ParseNumber(s, pid) || !Take(s, " ") || !ParseNumber(s, start) || !Take(s, " "))
    return false;
  size_t nl = s.find('\n');
  if (nl == std::string_view::npos) return false;
  std::string boot(s.substr(0, nl));
  s.remove_prefix(nl + 1);
  // The start time tells the writer from a later process given the same pid. Signal 0 only tests
  // for existence; EPERM means the process exists but may not be signalled by this one.
  alive = boot == BootId() && pid > 0 && StartTime(static_cast<long>(pid)) == start &&
          (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
  return true;
}
}  // namespace

// Strict: equal times are not before each other, which std::sort needs of its comparison.
bool TimeBefore(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

std::string RecoveryDir() {
  const char* state = EmergencyStateDir();
  if (!state) return {};
  std::string dir = std::string(state) + "/recovery";
  // A directory already there is fine, but EEXIST also comes for a file or a link, so lstat then
  // insists on a real directory.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st{};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return dir;
}

const std::string& RecoveryCopyStem() {
  static const std::string stem = std::to_string(::getpid()) + "-" + std::to_string(StartTime(::getpid()));
  return stem;
}

std::string RecoveryHeader(std::string_view fileName, TTextEncoding encoding, bool bom, uint64_t standIns,
                           uint64_t textSize) {
  // This process's line, read from /proc once.
  static const std::string owner =
      "owner " + std::to_string(::getpid()) + " " + std::to_string(StartTime(::getpid())) + " " + BootId() + "\n";
  std::string h(Magic);
  h += owner;
  // The counts are of a fixed width, so that the header written first can be written
  // again over itself once the text is in.
  char n[24];
  // Twenty digits hold the largest uint64_t, 18446744073709551615, so 7 and 7000000 take the same
  // room.
  std::snprintf(n, sizeof n, "%020llu", static_cast<unsigned long long>(standIns));
  h += std::string("encoding ") + EncodingName(encoding) + (bom ? " 1 " : " 0 ") + n + "\n";
  h += "file " + std::to_string(fileName.size()) + "\n";
  h.append(fileName);
  std::snprintf(n, sizeof n, "%020llu", static_cast<unsigned long long>(textSize));
  h += "\ntext " + std::string(n) + "\n";
  return h;
}

// On false, copy may be partly filled (OwnerAlive is set first) and headerLen is untouched.
bool ParseRecoveryHeader(std::string_view bytes, TRecoveryCopy& copy, size_t& headerLen) {
  std::string_view s = bytes;
  unsigned long long n = 0, bom = 0;
  if (!Take(s, Magic) || !ParseOwner(s, copy.OwnerAlive) || !Take(s, "encoding ")) return false;
  size_t space = s.find(' ');
  if (space == std::string_view::npos || !ParseEncodingName(s.substr(0, space), copy.Encoding)) return false;
  s.remove_prefix(space + 1);
  unsigned long long standIns = 0;
  if (!ParseNumber(s, bom) || bom > 1 || !Take(s, " ") || !ParseNumber(s, standIns) || !Take(s, "\nfile ") ||
      !ParseNumber(s, n) || !Take(s, "\n"))
    return false;
  copy.StandIns = standIns;
  if (s.size() < n + 1) return false;
  copy.Bom = bom == 1;
  // Cut by length, not at a newline, so a name may contain one: after "file 5" the next 5 bytes
  // are the name.
  copy.FileName = std::string(s.substr(0, n));
  s.remove_prefix(n);
  if (!Take(s, "\ntext ") || !ParseNumber(s, n) || !Take(s, "\n")) return false;
  copy.TextSize = n;
  headerLen = bytes.size() - s.size();
  return true;
}

std::vector<TRecoveryCopy> ListRecoveryCopies() {
  std::vector<TRecoveryCopy> out;
  std::string dir = RecoveryDir();
  if (dir.empty()) return out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    // Passes over copies still being written, whose names start with a dot and end in ".tmp".
    if (name.starts_with('.') || !name.ends_with(".copy")) continue;
    TRecoveryCopy c;
    c.CopyPath = dir + "/" + std::string(name);
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a FIFO of that name from blocking
    // the open before fstat rejects it.
    int fd = ::open(c.CopyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st{};
    std::string head(8192, '\0');
    ssize_t got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::pread(fd, head.data(), head.size(), 0) : -1;
    ::close(fd);
    if (got <= 0) continue;
    head.resize(static_cast<size_t>(got));
    size_t headerLen = 0;
    if (!ParseRecoveryHeader(head, c, headerLen)) continue;
    // A 150-byte header announcing 1000 bytes of text needs a file of exactly 1150.
    if (static_cast<uint64_t>(st.st_size) != headerLen + c.TextSize) continue;  // not whole
    c.Time = st.st_mtim;
    out.push_back(std::move(c));
  }
  ::closedir(d);
  // The arguments are swapped to sort newest first.
  std::sort(out.begin(), out.end(),
            [](const TRecoveryCopy& a, const TRecoveryCopy& b) { return TimeBefore(b.Time, a.Time); });
  return out;
}

std::vector<TRecoveryCopy> LeftRecoveryCopies(const std::string& fileName, const struct timespec* fileTime) {
  std::vector<TRecoveryCopy> out;
  for (TRecoveryCopy& c : ListRecoveryCopies()) {
    if (c.OwnerAlive || c.FileName != fileName) continue;
    // A copy as old as the file is passed over too; with a null fileTime any age will do.
    if (!fileName.empty() && fileTime && !TimeBefore(*fileTime, c.Time))
      continue;  // the file was saved after the copy was made
    out.push_back(std::move(c));
  }
  return out;
}

bool ReadRecoveryText(const TRecoveryCopy& copy, std::string& text) {
  int fd = ::open(copy.CopyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  std::string bytes;
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // The file became shorter than fstat said; done then falls short and the read fails.
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ok = done == bytes.size();
  }
  ::close(fd);
  TRecoveryCopy parsed;
  size_t headerLen = 0;
  if (!ok || !ParseRecoveryHeader(bytes, parsed, headerLen) || bytes.size() != headerLen + parsed.TextSize) return false;
  bytes.erase(0, headerLen);  // the text, without a second copy of it
  // The caller's text is replaced only here, after every check has passed.
  text = std::move(bytes);
  return true;
}

bool DeleteRecoveryCopy(const TRecoveryCopy& copy) { return ::unlink(copy.CopyPath.c_str()) == 0; }
