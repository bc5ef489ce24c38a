/*
 * Makes the backup copy that goes with saving a file, and picks the name it gets. SaveFile first
 * calls ChooseBackupName, then Prepare, then renames the new text into place, then calls Commit
 * and RecordBackupOwner. Between Prepare and Commit the old text is held under a hidden temporary
 * name, kept in Temp. The owner recorded on one save is what ChooseBackupName reads on the next.
 */
#include "tui/editor/file_backup.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tui/editor/file_open.h"
#include "tui/editor/write_all.h"

TFileCalls SystemFileCalls() {
  return {[](const char* f, const char* t) { return ::rename(f, t); },
          [](const char* f, const char* t) { return ::link(f, t); },
          [](const char* n, struct stat* st) { return ::stat(n, st); }};
}

TFileCalls FileCalls = SystemFileCalls();

namespace {
// "<dir>/.<backup leaf>.<n>": a name beside the backup that a listing does not show.
std::string TempName(const std::string& backup, unsigned n) {
  size_t slash = backup.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : backup.substr(0, slash + 1);
  std::string leaf = slash == std::string::npos ? backup : backup.substr(slash + 1);
  return dir + "." + leaf + "." + std::to_string(::getpid()) + "-" + std::to_string(n);
}

// Copies the file open on from into to; 0 or the errno.
int CopyInto(int from, int to) {
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(from, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // The copy has to reach the disk before it may replace the old backup.
    if (n == 0) return ::fsync(to) == 0 ? 0 : errno;
    if (!WriteAll(to, std::string_view(buf, static_cast<size_t>(n)))) return errno;
  }
}

// For a file system without hard links: a copy under the name, with the file's mode.
int CopyFile(const std::string& file, const std::string& temp) {
  TOpenedFile opened = OpenRegularFile(file);
  if (opened.Fd < 0) return opened.NotRegular ? EINVAL : opened.Error;
  const int from = opened.Fd;
  // O_EXCL makes a taken name fail with EEXIST, on which Prepare tries the next number; it also
  // means the unlink below removes only a file created here.
  int to = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, opened.Status.st_mode & 07777);
  if (to < 0) {
    // Kept before close, which may change errno.
    int err = errno;
    ::close(from);
    return err;
  }
  int err = CopyInto(from, to);
  if (::close(to) != 0 && err == 0) err = errno;
  ::close(from);
  if (err) ::unlink(temp.c_str());
  return err;
}
}  // namespace

namespace {
constexpr const char* OwnerAttribute = "user.backup_of";

std::string LeafOf(const std::string& Name) {
  size_t slash = Name.rfind('/');
  return slash == std::string::npos ? Name : Name.substr(slash + 1);
}

// The leaf name recorded on Backup, empty when there is none.
std::string BackupOwner(const std::string& Backup) {
  char value[256];
  ssize_t n = ::getxattr(Backup.c_str(), OwnerAttribute, value, sizeof value);
  return n > 0 ? std::string(value, static_cast<size_t>(n)) : std::string();
}

// Another file than File whose name has File's stem: "NAME.*" beside "NAME.EXT".
bool HasStemTwin(const std::string& File) {
  namespace fs = std::filesystem;
  std::string leaf = LeafOf(File);
  size_t dot = leaf.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? leaf : leaf.substr(0, dot);
  std::error_code ec;
  fs::path dir = fs::path(File).parent_path();
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // The size test leaves at least one character for rest[0]. For "NAME.C", "NAME.H" counts,
    // while "NAMES.H" (rest "S.H") and "NAME.C.BAK" (a second dot) do not.
    if (name == leaf || name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
    std::string rest = name.substr(stem.size());  // ".EXT..."
    if (rest[0] != '.' || rest.find('.', 1) != std::string::npos || rest == ".BAK") continue;
    if (it->is_regular_file(ec)) return true;
  }
  return false;
}
}  // namespace

std::string ChooseBackupName(const std::string& File, const std::string& Plain) {
  struct stat st{};
  if (FileCalls.Stat(Plain.c_str(), &st) != 0) return Plain;
  std::string owner = BackupOwner(Plain);
  std::string leaf = LeafOf(File);
  if (owner == leaf) return Plain;
  if (owner.empty() && !HasStemTwin(File)) return Plain;
  std::string own = File + ".BAK";
  // A file "NAME" without extension has "NAME.BAK" as both names, so it gets "NAME.0.BAK".
  return own == Plain ? File + ".0.BAK" : own;
}

// The attribute belongs to the inode, not the name. After Commit a hard-linked backup no longer
// shares its inode with the saved file, so only the backup is marked.
void RecordBackupOwner(const std::string& Backup, const std::string& File) {
  std::string leaf = LeafOf(File);
  ::setxattr(Backup.c_str(), OwnerAttribute, leaf.data(), leaf.size(), 0);
}

int TBackupStep::Prepare(const std::string& file, const std::string& backup) {
  // Drops the temporary name of an earlier Prepare, which would otherwise be left behind.
  Discard();
  for (unsigned n = 0; n < 100; ++n) {
    std::string temp = TempName(backup, n);
    int err = FileCalls.Link(file.c_str(), temp.c_str()) == 0 ? 0 : errno;
    if (err == EEXIST) continue;
    // Hard links are not everywhere (FAT, some network file systems).
    if (err == EPERM || err == EOPNOTSUPP || err == EMLINK || err == EXDEV) err = CopyFile(file, temp);
    if (err == EEXIST) continue;
    if (err) return err;
    // Set only on success: a filled Temp is what Prepared and Commit go by.
    Temp = temp;
    Backup = backup;
    return 0;
  }
  return EEXIST;
}

int TBackupStep::Commit() {
  if (Temp.empty()) return 0;
  int err = FileCalls.Rename(Temp.c_str(), Backup.c_str()) == 0 ? 0 : errno;
  if (err) ::unlink(Temp.c_str());
  // Cleared after failure too, so the destructor has nothing left to unlink.
  Temp.clear();
  return err;
}

void TBackupStep::Discard() {
  // For a hard link this removes just the second name; the text stays under the file's own.
  if (!Temp.empty()) ::unlink(Temp.c_str());
  Temp.clear();
}
