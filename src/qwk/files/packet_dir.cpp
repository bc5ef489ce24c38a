/*
 * Holds one packet folder for the whole process and makes it the current directory while a
 * TInPacketDir lives. The constructor opens the old directory before it changes to the folder, and
 * the destructor returns through that descriptor; with no folder set both do nothing. The current
 * directory belongs to the process, so other threads see the change as well.
 */
#include "qwk/files/packet_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "qwk/files/file_names.h"

namespace {
std::string Folder;
}

void SetPacketDir(std::string Dir) { Folder = std::move(Dir); }
const std::string& PacketDir() { return Folder; }

std::string AbsoluteDir(std::string_view Dir) {
  std::string dir(Dir);
  if (dir.empty()) return dir;
  if (dir[0] != '/') {
    // getcwd allocates the buffer itself when given null, hence free as the deleter. If it fails,
    // the path stays relative.
    std::unique_ptr<char, void (*)(void*)> cwd(getcwd(nullptr, 0), free);
    if (cwd) dir = std::string(cwd.get()) + (dir == "." ? "" : "/" + dir);
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

TResult CheckPacketDir(const std::string& Dir) {
  struct stat st;
  if (stat(Dir.c_str(), &st) != 0) return TResult::Errno("the packet folder " + Dir, errno);
  if (!S_ISDIR(st.st_mode)) return TResult::Fail("the packet folder " + Dir + " is not a directory");
  // Search permission is what chdir needs; a folder that cannot be listed still passes.
  if (access(Dir.c_str(), X_OK) != 0) return TResult::Errno("the packet folder " + Dir, errno);
  return TResult::Ok();
}

std::string NewPacketName(std::string_view QwkName) {
  const std::string name = std::string(QwkName) + ".REP";
  if (Folder.empty()) return UpperAscii(name);
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

TInPacketDir::TInPacketDir() {
  if (Folder.empty()) return;
  // O_PATH: a way back even from a directory that cannot be read.
  Before = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (Before < 0) {
    Entered = TResult::Errno("cannot note the current directory", errno);
    return;
  }
  if (chdir(Folder.c_str()) != 0) {
    Entered = TResult::Errno("cannot enter the packet folder " + Folder, errno);
    close(Before);
    // Tells the destructor that there is nothing to go back to.
    Before = -1;
  }
}

TInPacketDir::~TInPacketDir() {
  if (Before < 0) return;
  (void)fchdir(Before);
  close(Before);
}
