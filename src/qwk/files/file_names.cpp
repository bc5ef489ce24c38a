/*
 * Finds directory entries with the case of ASCII letters ignored, so that a name in any spelling
 * leads to what is on disk. FindEntry picks one spelling and FindEntries returns all of them; the
 * existence, size and twin checks are built on these two and share their rules. A directory that
 * cannot be opened counts as one without a match.
 */
#include "qwk/files/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>


namespace {
// Independent of the locale, unlike toupper. Bytes above 0x7F pass unchanged, so two names that
// differ in the case of an accented letter do not match.
char FoldAscii(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }
}  // namespace

bool EqualNoCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (FoldAscii(A[i]) != FoldAscii(B[i])) return false;
  return true;
}

std::string UpperAscii(std::string_view S) {
  std::string r(S);
  for (char& c : r) c = FoldAscii(c);
  return r;
}

std::optional<std::string> FindEntry(std::string_view Name) {
  if (Name.empty()) return std::nullopt;
  std::string name(Name);
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as an entry too.
  if (lstat(name.c_str(), &st) == 0) return name;

  size_t slash = name.rfind('/');
  // The slash stays in dir: "up/zrk.rep" is split into "up/" and "zrk.rep". Without a slash "." is
  // searched, but the result gets no "./" in front.
  std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  std::string prefix = slash == std::string::npos ? "" : dir;
  std::string_view base = std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
  if (base.empty()) return std::nullopt;

  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = readdir(d)) {
    std::string_view entry(e->d_name);
    // readdir promises no order; keeping the smallest spelling makes the answer repeatable. Of
    // ZRK.rep and Zrk.REP the first wins, since 'R' sorts before 'r'.
    if (EqualNoCase(entry, base) && (!best || entry < std::string_view(*best))) best = std::string(entry);
  }
  closedir(d);
  if (best) return prefix + *best;
  return std::nullopt;
}

std::vector<std::string> FindEntries(std::string_view Name) {
  std::vector<std::string> found;
  std::string name(Name);
  size_t slash = name.rfind('/');
  std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  std::string prefix = slash == std::string::npos ? "" : dir;
  std::string_view base = std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
  if (base.empty()) return found;
  DIR* d = opendir(dir.c_str());
  if (!d) return found;
  while (dirent* e = readdir(d))
    if (EqualNoCase(e->d_name, base)) found.push_back(prefix + e->d_name);
  closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

TResult CheckNoCaseTwins(std::string_view QwkName) {
  for (const char* ext : {".REP", ".MSG"}) {
    const auto found = FindEntries(std::string(QwkName) + ext);
    if (found.size() < 2) continue;
    std::string names;
    for (size_t i = 0; i < found.size(); ++i) {
      // Two names are joined as "a and b", three as "a, b and c".
      names += i == 0 ? "" : i + 1 == found.size() ? " and " : ", ";
      names += found[i];
    }
    return TResult::Fail(names + " differ only in case; which one is the " +
                         (std::string(ext) == ".REP" ? "packet" : "reply file") +
                         " cannot be told, and nothing was written. Move all but one of them away.");
  }
  return TResult::Ok();
}

bool PacketExists(std::string_view QwkName) {
  auto found = FindEntry(std::string(QwkName) + ".REP");
  struct stat st;
  return found && stat(found->c_str(), &st) == 0;
}

bool FileExists(std::string_view Name) { return FindEntry(Name).has_value(); }

uint32_t FileSizeOf(std::string_view Name) {
  auto found = FindEntry(Name);
  if (!found) return 0;
  struct stat st;
  if (stat(found->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // Clamped, because a plain cast would turn a file of exactly 4 GiB into size 0.
  return st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
}

bool IsSafeQwkName(std::string_view QwkName) {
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
