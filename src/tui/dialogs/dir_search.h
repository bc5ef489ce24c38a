// File names for the file dialogs: wildcard matching, path expansion and directory reading.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// True when the name holds a wildcard character ('*' or '?').
bool IsWild(std::string_view name);

// DOS-style wildcard match of one name (no '/'), ASCII letters compared without regard
// to case. '*' matches any run, '?' one character. A pattern ending in ".*" also matches
// a name without a dot ("*.*" matches every name, "readme.*" matches "README").
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Makes name absolute against base (a directory; "" means the current directory) and
// removes ".", ".." and repeated slashes. A leading "~/" stands for $HOME. The result has
// no trailing slash except for the root "/".
std::string FExpand(std::string_view name, std::string_view base = {});

// The current directory with a trailing '/' ("/" when it cannot be read).
std::string CurrentDir();
// dir with exactly one trailing '/'.
std::string WithSlash(std::string_view dir);
// Splits "a/b/c.txt" into "a/b/" and "c.txt" (the directory part keeps its slash).
void SplitPath(std::string_view path, std::string& dir, std::string& name);
bool IsDirectory(const std::string& path);

struct TSearchRec {
  std::string Name;   // without any trailing '/'
  bool IsDir = false;
  // Size and time are read only for an entry that is shown in detail (see StatEntry).
  bool HaveStat = false;
  uint64_t Size = 0;
  std::time_t Time = 0;
};

// Fills in the size and modification time of r, an entry of dir, unless known already.
void StatEntry(const std::string& dir, TSearchRec& r);

// Name order of the lists: ASCII letters folded, ties broken bytewise.
bool NameLess(std::string_view a, std::string_view b);

// Reads dir: the files whose names match wildCard, sorted, then the subdirectories
// sorted (with ".." first unless dir is the root). Names starting with '.' are left out
// unless the wildcard itself starts with '.'. On failure returns false with the reason
// in error; the list then holds what could be read and "..", so the user can go back up.
// The directory's own entry types say what is a directory; only an entry whose type is
// not given (or a symbolic link) is looked up, so a large directory costs no call per file.
bool ReadDirectory(const std::string& dir, std::string_view wildCard,
                   std::vector<TSearchRec>& list, std::string& error);

// The subdirectories of dir, sorted (no "." or ".."); false with error when unreadable.
bool ReadSubdirectories(const std::string& dir, std::vector<std::string>& names,
                        std::string& error);
