/*
 * Looks up files without regard to the case of their last name part, and decides which QWK names
 * are allowed. FileExists and FileSizeOf both go through FindEntry and so agree on the entry
 * meant. Folding covers ASCII letters only and does not depend on the locale.
 */
#include "qwk/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>


namespace {
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = FoldAscii(c);
  return r;
}

std::optional<std::string> FindEntry(std::string_view Name) {
  if (Name.empty()) return std::nullopt;
  std::string name(Name);
  struct stat st;
  // An exact match wins before any listing is read. lstat also finds a link whose target is gone.
  if (lstat(name.c_str(), &st) == 0) return name;

  size_t slash = name.rfind('/');
  // "in/a.rep" gives the directory "in/" and the base "a.rep". For a bare name the prefix stays
  // empty, so the result carries no "./".
  std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  std::string prefix = slash == std::string::npos ? "" : dir;
  std::string_view base = std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
  if (base.empty()) return std::nullopt;

  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(d)) {
    std::string_view entry(e->d_name);
    // When several entries differ only in case, the smallest by byte value is taken, ABC.REP
    // before abc.rep, so the order of readdir does not matter.
    if (EqualNoCase(entry, base) && (!best || entry < std::string_view(*best))) best = std::string(entry);
  }
  closedir(d);
  if (best) return prefix + *best;
  return std::nullopt;
}

bool FileExists(std::string_view Name) { return FindEntry(Name).has_value(); }

uint32_t FileSizeOf(std::string_view Name) {
  auto found = FindEntry(Name);
  if (!found) return 0;
  struct stat st;
  if (stat(found->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // Larger sizes stay at the maximum, since a plain cast would turn 4 GiB into 0, the answer for a
  // missing file.
  return st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
}

bool IsSafeQwkName(std::string_view QwkName) {
  // A leading - could be taken for an option on a command line.
  if (QwkName.empty() || QwkName.size() > 8 || QwkName[0] == '-') return false;
  for (char c : QwkName) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

TResult CheckQwkName(std::string_view QwkName) {
  if (IsSafeQwkName(QwkName)) return TResult::Ok();
  return TResult::Fail("the QWK name \"" + std::string(QwkName) +
              "\" is not allowed: use 1 to 8 letters, digits, _ or -, not starting with -");
}
