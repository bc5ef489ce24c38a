#include "tui/editor/file_editor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "tui/group.h"

std::string EmergencyDir;

namespace {
namespace fs = std::filesystem;

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

mode_t CurrentUmask() {
  mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

uint16_t Ask(int dialog, const std::string& fileName) {
  std::string name = fileName;
  return EditorDialog(dialog, &name);
}
}  // namespace

TFileEditor::TFileEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                         TIndicator* indicator, std::string_view fileName)
    : TEditor(bounds, hScrollBar, vScrollBar, indicator, 0) {
  if (!fileName.empty()) {
    FileName = ExpandName(fileName);
    if (IsValid) IsValid = LoadFile();
  }
}

std::string TFileEditor::ExpandName(std::string_view fileName) {
  if (fileName.empty()) return {};
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(fileName), ec);
  if (ec) p = fs::path(fileName);
  return p.lexically_normal().string();
}

std::string TFileEditor::BackupName(const std::string& fileName) {
  fs::path p(fileName);
  std::string base = p.filename().string();
  size_t dot = base.rfind('.');
  if (dot == std::string::npos || dot == 0) base += ".BAK";
  else base = base.substr(0, dot) + ".BAK";
  return (p.parent_path() / base).string();
}

bool TFileEditor::LoadFile() {
  int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Ask(edReadError, FileName);
    return false;
  }
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > static_cast<off_t>(MaxBufSize)) {
    ::close(fd);
    EditorDialog(edOutOfMemory, nullptr);
    return false;
  }
  std::string data;
  char chunk[8192];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      Ask(edReadError, FileName);
      return false;
    }
    if (n == 0) break;
    data.append(chunk, static_cast<size_t>(n));
    if (data.size() > MaxBufSize) {  // grew while being read, or not a regular file
      ::close(fd);
      EditorDialog(edOutOfMemory, nullptr);
      return false;
    }
  }
  ::close(fd);
  if (!SetEditorText(data)) {
    EditorDialog(edOutOfMemory, nullptr);
    return false;
  }
  return true;
}

bool TFileEditor::Save() {
  return FileName.empty() ? SaveAs() : SaveFile();
}

bool TFileEditor::SaveAs() {
  std::string name = FileName;
  if (EditorDialog(edSaveAs, &name) == cmCancel || name.empty()) return false;
  FileName = ExpandName(name);
  Message(Owner, evBroadcast, cmUpdateTitle, nullptr);
  bool ok = SaveFile();
  if (IsClipboard()) FileName.clear();
  return ok;
}

bool TFileEditor::SaveFile() {
  // Follow a symbolic link so that the file it points to is replaced, not the link.
  std::error_code ec;
  fs::path target = fs::weakly_canonical(fs::path(FileName), ec);
  if (ec) target = FileName;
  std::string path = target.string();
  struct stat old{};
  bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && ::access(path.c_str(), W_OK) != 0) {
    Ask(edCreateError, FileName);
    return false;
  }
  std::string dir = target.parent_path().string();
  if (dir.empty()) dir = ".";
  std::string tmpl = dir + "/." + target.filename().string() + ".XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    Ask(edCreateError, FileName);
    return false;
  }
  ::fchmod(fd, exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask()));
  if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
    (void)!::fchown(fd, old.st_uid, old.st_gid);  // best effort: keep the owner where allowed
  bool written = WriteAll(fd, Text()) && ::fsync(fd) == 0;
  if (::close(fd) != 0) written = false;
  if (!written) {
    ::unlink(tmpl.c_str());
    Ask(edWriteError, FileName);
    return false;
  }
  std::string backup;
  if ((EditorFlags & efBackupFiles) && exists) {
    backup = BackupName(path);
    ::unlink(backup.c_str());  // errors here and in the rename are not reported
    if (::rename(path.c_str(), backup.c_str()) != 0) backup.clear();
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    if (!backup.empty()) ::rename(backup.c_str(), path.c_str());
    ::unlink(tmpl.c_str());
    Ask(edCreateError, FileName);
    return false;
  }
  Modified = false;
  DoUpdate();
  return true;
}

std::string TFileEditor::EmergencySave() {
  if (!Modified || IsClipboard()) return {};
  std::string text = Text();
  auto tryWrite = [&](const std::string& name, int flags) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text);
    if (::close(fd) != 0) ok = false;
    return ok;
  };
  if (!FileName.empty()) {
    std::string name = FileName + ".save";
    return tryWrite(name, O_TRUNC) ? name : std::string();
  }
  std::string dir = EmergencyDir.empty() ? std::string("./") : EmergencyDir;
  if (dir.back() != '/') dir += '/';
  // Never overwrite an earlier emergency file: the next free number is taken.
  for (int i = 1; i < 1000; ++i) {
    std::string name = dir + (i == 1 ? "untitled.save" : "untitled" + std::to_string(i) + ".save");
    if (tryWrite(name, O_EXCL)) return name;
    if (errno != EEXIST) break;
  }
  return {};
}

void TFileEditor::UpdateCommands() {
  TEditor::UpdateCommands();
  EnableCommands({cmSave, cmSaveAs});
}

bool TFileEditor::Valid(uint16_t command) {
  if (command == cmValid) return IsValid;
  if (!Modified || IsClipboard() || (command != cmClose && command != cmQuit)) return true;
  uint16_t answer = FileName.empty() ? EditorDialog(edSaveUntitled, nullptr)
                                     : Ask(edSaveModify, FileName);
  switch (answer) {
    case cmYes: return Save();
    case cmNo: Modified = false; DoUpdate(); return true;
    default: return false;
  }
}

void TFileEditor::HandleEvent(TEvent& event) {
  TEditor::HandleEvent(event);
  if (event.What == evCommand) {
    switch (event.Message.Command) {
      case cmSave: Save(); ClearEvent(event); break;
      case cmSaveAs: SaveAs(); ClearEvent(event); break;
    }
  } else if (event.What == evBroadcast && event.Message.Command == cmEmergencySave) {
    EmergencySave();  // every editor gets it; the broadcast goes on
  }
}
