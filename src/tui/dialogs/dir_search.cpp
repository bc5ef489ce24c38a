/*
 * Matches, expands and lists file names. WildcardMatch filters names and NameLess orders them;
 * FExpand makes an absolute path by text alone, without checking that it exists. Both directory
 * readers go through ForEachEntry, which drops unwanted names and settles what is a directory, and
 * then sort what they collected. Sizes and times are left to StatEntry, which looks up one entry
 * at a time.
 */
#include "tui/dialogs/dir_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Remembers only the last '*': on a mismatch that star takes one more byte and matching resumes
// after it. With "*.c" against "a.b.c", ".c" fails at ".b", the star grows to "a.b", and ".c" then
// fits.
bool MatchPlain(std::string_view p, std::string_view s) {
  size_t pi = 0, si = 0;
  size_t starP = std::string_view::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starS = si;
    } else if (pi < p.size() && (p[pi] == '?' || Fold(p[pi]) == Fold(s[si]))) {
      ++pi;
      ++si;
    } else if (starP != std::string_view::npos) {
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool IsWild(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (MatchPlain(pattern, name)) return true;
  // The dot test limits this to names without an extension: "*.x.*" does not match "a.x".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return MatchPlain(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

std::string CurrentDir() {
  std::string buf(4096, '\0');
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return "/";
    buf.resize(buf.size() * 2);
  }
  // The rest of the buffer is NUL bytes, which would otherwise stand between the path and its
  // slash.
  buf.resize(std::strlen(buf.c_str()));
  return WithSlash(buf);
}

std::string WithSlash(std::string_view dir) {
  std::string s(dir);
  while (s.size() > 1 && s.back() == '/' && s[s.size() - 2] == '/') s.pop_back();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// Joins base and name, then walks the parts with a stack: "../x/./y" against "/a/b" becomes
// "/a/b/../x/./y" and ends as "/a/x/y". A ".." is undone by text, so symbolic links are not
// followed, and at the root it is dropped. A relative base is itself expanded first.
std::string FExpand(std::string_view name, std::string_view base) {
  std::string path;
  if (!name.empty() && name[0] == '/') {
    path = name;
  } else if (name == "~" || name.substr(0, 2) == "~/") {
    const char* home = std::getenv("HOME");
    path = std::string(home && *home ? home : "/") + "/" + std::string(name.substr(1));
  } else {
    std::string b = base.empty() ? CurrentDir() : (base[0] == '/' ? std::string(base) : FExpand(base));
    path = b + "/" + std::string(name);
  }
  // These views point into path, which must stay unchanged until out is built.
  std::vector<std::string_view> parts;
  std::string_view rest(path);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (auto p : parts) {
    out += '/';
    out += p;
  }
  return out.empty() ? "/" : out;
}

void SplitPath(std::string_view path, std::string& dir, std::string& name) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    dir.clear();
    name = path;
  } else {
    dir = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
  }
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool NameLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = Fold(a[i]), y = Fold(b[i]);
    // Unsigned, so that bytes above 127 sort after ASCII even where char is signed.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

namespace {

// Calls f(name, isDir) for every entry of dir except "." and "..", and for the names
// keep(name) accepts. An entry is a directory when it is one or links to one.
template <typename Keep, typename F>
bool ForEachEntry(const std::string& dir, std::string& error, Keep keep, F f) {
  DIR* d = opendir(dir.c_str());
  if (!d) {
    error = std::strerror(errno);
    return false;
  }
  int fd = dirfd(d);
  // readdir returns null both at the end and on an error, and only errno tells them apart. It is
  // zeroed before each call because keep, f and fstatat may have set it.
  errno = 0;
  while (dirent* e = readdir(d)) {
    const char* n = e->d_name;
    if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0 || !keep(std::string_view(n))) {
      errno = 0;
      continue;
    }
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st{};
      // Follows the link; a link to nothing counts as a file.
      isDir = fstatat(fd, n, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    f(std::string_view(n), isDir);
    errno = 0;
  }
  bool failed = errno != 0;
  if (failed) error = std::strerror(errno);
  closedir(d);
  return !failed;
}

}  // namespace

void StatEntry(const std::string& dir, TSearchRec& r) {
  if (r.HaveStat) return;
  // Set before the look-up, so an entry that cannot be read is not tried again and keeps size and
  // time 0.
  r.HaveStat = true;
  struct stat st{};
  std::string path = WithSlash(dir) + r.Name;
  if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) return;
  r.Size = r.IsDir ? 0 : static_cast<uint64_t>(st.st_size);
  r.Time = st.st_mtime;
}

bool ReadDirectory(const std::string& dir, std::string_view wildCard,
                   std::vector<TSearchRec>& list, std::string& error) {
  list.clear();
  error.clear();
  bool showHidden = !wildCard.empty() && wildCard[0] == '.';
  std::vector<TSearchRec> dirs;
  auto shown = [&](std::string_view name) { return name[0] != '.' || showHidden; };
  bool ok = ForEachEntry(dir, error, shown, [&](std::string_view name, bool isDir) {
    // Subdirectories pass whatever the wildcard is, or "*.cpp" would usually leave no way down.
    if (!isDir && !WildcardMatch(wildCard, name)) return;
    TSearchRec r;
    r.Name = name;
    r.IsDir = isDir;
    (isDir ? dirs : list).push_back(std::move(r));
  });
  auto less = [](const TSearchRec& a, const TSearchRec& b) { return NameLess(a.Name, b.Name); };
  std::sort(list.begin(), list.end(), less);
  std::sort(dirs.begin(), dirs.end(), less);
  // Expanded first so that "/." also counts as the root. At this point list holds just the sorted
  // files, so ".." lands between them and the subdirectories.
  if (FExpand(dir) != "/") {
    TSearchRec up;
    up.Name = "..";
    up.IsDir = true;
    list.push_back(std::move(up));
  }
  for (auto& d : dirs) list.push_back(std::move(d));
  return ok;
}

// Names starting with '.' are left out here with no way to ask for them. After a failed read,
// names keeps the ones already found, sorted.
bool ReadSubdirectories(const std::string& dir, std::vector<std::string>& names,
                        std::string& error) {
  names.clear();
  error.clear();
  auto visible = [](std::string_view name) { return name[0] != '.'; };
  bool ok = ForEachEntry(dir, error, visible, [&](std::string_view name, bool isDir) {
    if (isDir) names.emplace_back(name);
  });
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NameLess(a, b); });
  return ok;
}
