// A fresh directory under /tmp for one test (or one benchmark run), deleted afterwards.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

class TScratchDir {
 public:
  TScratchDir() = default;
  TScratchDir(std::string_view tag, bool enter) { Make(tag, enter); }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;
  ~TScratchDir() { Remove(); }

  // Makes /tmp/kormail-<tag>-XXXXXX; throws std::system_error when mkdtemp fails. With
  // enter the directory is also the current one until Remove.
  void Make(std::string_view tag, bool enter) {
    Remove();
    std::string pattern = "/tmp/kormail-" + std::string(tag) + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    Dir = pattern;
    if (enter) {
      OldCwd = std::filesystem::current_path();
      std::filesystem::current_path(Dir);
    }
  }

  // Goes back to the directory that was current before Make, gives back the permissions a
  // test took away, and deletes the directory with everything in it.
  void Remove() noexcept {
    if (Dir.empty()) return;
    std::error_code ec;
    if (!OldCwd.empty()) std::filesystem::current_path(OldCwd, ec);
    OpenUp(Dir);
    std::filesystem::remove_all(Dir, ec);
    Dir.clear();
    OldCwd.clear();
  }

  const std::filesystem::path& Path() const { return Dir; }
  std::string Str() const { return Dir.string(); }

 private:
  static void OpenUp(const std::filesystem::path& dir) noexcept {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec)) OpenUp(it->path());
  }

  std::filesystem::path Dir, OldCwd;
};
