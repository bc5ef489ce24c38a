#include "tui/editor/file_editor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/cp437.h"
#include "tui/driver/signals.h"
#include "tui/editor/emergency_dirs.h"
#include "tui/editor/file_backup.h"
#include "tui/editor/file_open.h"
#include "tui/editor/recovery_keeper.h"
#include "tui/editor/write_all.h"
#include "tui/group.h"

std::string EmergencyDir;

namespace {
namespace fs = std::filesystem;

// Writes a piece of CP437 text in the file's encoding and adds the bytes written to
// written. UTF-8 is made in a fixed buffer, a part at a time, so that an emergency save
// allocates nothing.
bool WriteEncoded(int fd, std::string_view piece, TTextEncoding encoding, off_t& written) {
  if (encoding == TTextEncoding::Cp437) {
    written += static_cast<off_t>(piece.size());
    return WriteAll(fd, piece);
  }
  constexpr size_t Part = 16384;
  static char out[Part * 4];
  for (size_t at = 0; at < piece.size(); at += Part) {
    size_t n = Cp437ToUtf8Text(piece.substr(at, Part), out);
    if (!WriteAll(fd, std::string_view(out, n))) return false;
    written += static_cast<off_t>(n);
  }
  return true;
}

// Writes [from, to) of the text in the editor's encoding, in pieces, and has the system
// start writing each piece to disk while the next is made, so that the fsync at the end
// does not wait for all of it.
bool WriteRange(int fd, const TFileEditor& text, TBufPos from, TBufPos to, off_t& done) {
  constexpr size_t Piece = size_t{4} << 20;
  TGapBuffer::TSpans s = text.Spans(from, to);
  for (std::string_view span : {s.First, s.Second}) {
    for (size_t at = 0; at < span.size(); at += Piece) {
      off_t start = done;
      if (!WriteEncoded(fd, span.substr(at, Piece), text.Encoding, done)) return false;
      ::sync_file_range(fd, start, done - start, SYNC_FILE_RANGE_WRITE);
    }
  }
  return true;
}

// The whole text; each stand-in still in place is written as the bytes it stands for.
bool WriteText(int fd, const TFileEditor& text) {
  off_t done = 0;
  if (text.Encoding == TTextEncoding::Utf8 && text.Bom) {
    if (!WriteAll(fd, Utf8Bom)) return false;
    done = static_cast<off_t>(Utf8Bom.size());
  }
  TBufPos at = 0;
  bool ok = text.Encoding != TTextEncoding::Utf8 ||
            text.StandIns.ForEach(text.BufLen, [&](TBufPos p, std::string_view bytes) {
              if (p < at || p >= text.BufLen || text.BufChar(p) != TFileEditor::StandIn) return true;
              if (!WriteRange(fd, text, at, p, done) || !WriteAll(fd, bytes)) return false;
              done += static_cast<off_t>(bytes.size());
              at = p + 1;
              return true;
            });
  return ok && WriteRange(fd, text, at, text.BufLen, done);
}

// The file name with its links followed (the name itself when that fails).
std::string LinkTarget(const std::string& name) {
  std::error_code ec;
  fs::path target = fs::weakly_canonical(fs::path(name), ec);
  return ec ? name : target.string();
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

// Appends the zero-terminated s to the buffer [at, end); false when it does not fit.
bool Append(char*& at, char* end, const char* s) {
  while (*s) {
    if (at + 1 >= end) return false;
    *at++ = *s++;
  }
  *at = 0;
  return true;
}

bool AppendNumber(char*& at, char* end, unsigned n) {
  char digits[12];
  char* first = digits + sizeof digits;
  *--first = 0;
  do { *--first = static_cast<char>('0' + n % 10); n /= 10; } while (n);
  return Append(at, end, first);
}
}  // namespace

TFileEditor::TFileEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                         TIndicator* indicator, std::string_view fileName)
    : TEditor(bounds, hScrollBar, vScrollBar, indicator, 0) {
  PrepareEmergencyDirs();
  RecoveryAdd(this);
  if (!fileName.empty()) {
    FileName = ExpandName(fileName);
    if (IsValid) IsValid = LoadFile();
  }
}

TFileEditor::~TFileEditor() { RecoveryRemove(this); }

bool TFileEditor::SetRecoveredText(std::string_view text, TTextEncoding encoding, bool bom, uint64_t standIns) {
  if (!SetEditorText(text)) {
    EditorDialog(edOutOfMemory, nullptr);
    return false;
  }
  Encoding = encoding;
  Bom = bom;
  // The copy keeps no original bytes: a save asks before it writes the stand-ins.
  StandIns.Lost = standIns;
  Modified = true;
  Message(Owner, evBroadcast, cmUpdateTitle, nullptr);
  DoUpdate();
  return true;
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

void TFileEditor::ReportFileError(int dialog, int err) {
  TEditorFileError e{FileName, err};
  EditorDialog(dialog, &e);
}

TFileEditor::TReadResult TFileEditor::ReadInto(int fd, uint64_t size) {
  char* at = PrepareText(size);
  if (!at) return TReadResult::NoMemory;
  uint64_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, at + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint64_t>(n);
  }
  char extra;
  if (done == size && ::read(fd, &extra, 1) == 0) return TReadResult::Loaded;
  SetText({});
  return TReadResult::Changed;
}

bool TFileEditor::LoadFile() {
  TOpenedFile opened = OpenRegularFile(FileName);
  if (opened.NotRegular) {
    std::string name = FileName;
    EditorDialog(edNotRegularFile, &name);
    return false;
  }
  if (opened.Fd < 0) {
    ReportFileError(edReadError, opened.Error);
    return false;
  }
  int fd = opened.Fd;
  const struct stat& st = opened.Status;
  StampFrom(LinkTarget(FileName), st);
  if (static_cast<uint64_t>(st.st_size) > MaxBufSize) {
    ::close(fd);
    EditorDialog(edOutOfMemory, nullptr);
    return false;
  }
  switch (ReadInto(fd, static_cast<uint64_t>(st.st_size))) {
    case TReadResult::Loaded: {
      ::close(fd);
      char* text = Buffer + BufPtr(0);
      std::optional<size_t> len = DecodeFileText(text, BufLen);
      if (!len) {
        SetText({});
        return false;
      }
      // The text shrank in place: drop what is left behind it, cursor back at the start.
      DeleteRange(static_cast<TBufPos>(*len), BufLen);
      CurPtr = SelStart = SelEnd = 0;
      TextLoaded();
      OfferRecoveryOnOpen(*this, &st.st_mtim);
      return true;
    }
    case TReadResult::NoMemory:
      ::close(fd);
      EditorDialog(edOutOfMemory, nullptr);
      return false;
    case TReadResult::Changed:
      ::lseek(fd, 0, SEEK_SET);
      break;
  }
  // A file that changed size while it was read: read it as a stream.
  std::string data;
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      ReportFileError(edReadError, err);
      return false;
    }
    if (n == 0) break;
    if (data.size() + static_cast<size_t>(n) > MaxBufSize) {
      ::close(fd);
      EditorDialog(edOutOfMemory, nullptr);
      return false;
    }
    data.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  std::optional<size_t> len = DecodeFileText(data.data(), data.size());
  if (!len) return false;
  data.resize(*len);
  if (!SetEditorText(data)) {
    EditorDialog(edOutOfMemory, nullptr);
    return false;
  }
  OfferRecoveryOnOpen(*this, &st.st_mtim);
  return true;
}

std::optional<size_t> TFileEditor::DecodeFileText(char* text, size_t len) {
  std::string_view bytes(text, len);
  Bom = false;
  ReadStandIns.Clear();
  Encoding = ForcedEncoding ? *ForcedEncoding : DetectEncoding(bytes, LocaleEncoding());
  if (Encoding == TTextEncoding::Cp437) return len;
  size_t skip = 0;
  if (bytes.starts_with(Utf8Bom)) {
    Bom = true;
    skip = Utf8Bom.size();
  }
  TEditorLackingChars info{FileName, {}, StandIn};
  size_t n = Utf8ToCp437Text(bytes.substr(skip), text, StandIn, info.Lacking,
                             [this](uint64_t at, std::string_view b) { ReadStandIns.Add(at, b); });
  if (info.Lacking.Count > 0 && EditorDialog(edLackingChars, &info) != cmOK) {
    ReadStandIns.Clear();
    return std::nullopt;
  }
  ReadStandIns.Check(std::string_view(text, n), StandIn, info.Lacking.Count);
  return n;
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
  std::string path = LinkTarget(FileName);
  const fs::path target(path);
  struct stat old{};
  bool exists = FileCalls.Stat(path.c_str(), &old) == 0;
  int statError = exists || errno == ENOENT ? 0 : errno;
  if (exists && !S_ISREG(old.st_mode)) {  // a FIFO or a device is not replaced by a file
    EditorDialog(edNotRegularFile, &path);
    return false;
  }
  if (StandIns.Lost > 0 && !StandInsAnswered) {
    TEditorStandIns info{path, StandIns.Lost, StandIn};
    switch (EditorDialog(edStandInsLost, &info)) {
      case cmYes: break;
      case cmNo: {
        // Under another name, with the stand-ins as they are: the file keeps its characters.
        StandInsAnswered = true;
        bool saved = SaveAs();
        StandInsAnswered = false;
        return saved;
      }
      default: return false;
    }
  }
  if (exists && ChangedOnDisk(path, old)) {
    switch (Ask(edFileChanged, path)) {
      case cmYes: break;
      case cmNo: return SaveAs();
      default: return false;
    }
  }
  if (exists && ::access(path.c_str(), W_OK) != 0) {
    ReportFileError(edCreateError, errno);
    return false;
  }
  std::string dir = target.parent_path().string();
  if (dir.empty()) dir = '.';
  std::string tmpl = dir + "/." + target.filename().string() + ".XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    ReportFileError(edCreateError, errno);
    return false;
  }
  ::fchmod(fd, exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask()));
  if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
    (void)!::fchown(fd, old.st_uid, old.st_gid);  // best effort: keep the owner where allowed
  // Written from the buffer itself: a big text is not copied to be saved.
  bool written = WriteText(fd, *this) && ::fsync(fd) == 0;
  int err = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    err = errno;
  }
  if (!written) {
    ::unlink(tmpl.c_str());
    ReportFileError(edWriteError, err);
    return false;
  }
  TBackupStep backup;
  std::string backupName;  // chosen (which reads the disk) only when backups are made
  int backupError = 0;
  if (EditorFlags & efBackupFiles) backupName = ChooseBackupName(path, BackupName(path));
  if (!backupName.empty() && backupName != path) {
    if (exists) backupError = backup.Prepare(path, backupName);
    else backupError = statError;  // the file may be there, but it could not be looked at
  }
  if (FileCalls.Rename(tmpl.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmpl.c_str());
    ReportFileError(edCreateError, err);
    return false;  // the old file and the old backup are as they were
  }
  if (!backupError && backup.Prepared()) {
    backupError = backup.Commit();
    if (!backupError) RecordBackupOwner(backupName, path);
  }
  struct stat saved{};
  if (::stat(path.c_str(), &saved) == 0) StampFrom(path, saved);
  else Stamp.reset();
  Modified = false;
  StandIns.Lost = 0;  // the user chose to write them
  RecoverySaved(this);
  DoUpdate();
  if (backupError) {
    TEditorFileError e{backupName, backupError};
    EditorDialog(edBackupError, &e);
  }
  return true;
}

void TFileEditor::StampFrom(const std::string& path, const struct stat& st) {
  Stamp = TDiskStamp{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool TFileEditor::ChangedOnDisk(const std::string& path, const struct stat& st) const {
  if (!Stamp || Stamp->Path != path) return false;
  return st.st_dev != Stamp->Dev || st.st_ino != Stamp->Ino || st.st_size != Stamp->Size ||
         st.st_mtim.tv_sec != Stamp->Mtime.tv_sec || st.st_mtim.tv_nsec != Stamp->Mtime.tv_nsec;
}

bool TFileEditor::EmergencySaveIn(const char* dir, size_t dirLen, const char* leaf) {
  char* end = EmergencyName + sizeof EmergencyName;
  if (dirLen + 2 >= sizeof EmergencyName) return false;
  std::memcpy(EmergencyName, dir, dirLen);
  char* leafAt = EmergencyName + dirLen;
  if (dirLen == 0 || leafAt[-1] != '/') *leafAt++ = '/';
  *leafAt = 0;
  const size_t leafLen = std::strlen(leaf);
  for (unsigned i = 0; i < 1000; ++i) {
    // The leaf is cut where "<leaf>.save.<i>" would pass the longest name the system takes,
    // and not inside a UTF-8 sequence.
    const size_t suffix = 5 + (i == 0 ? 0 : 1 + (i < 10 ? 1 : i < 100 ? 2 : 3));
    size_t keep = std::min(leafLen, EmergencyNameMax - suffix);
    while (keep > 0 && keep < leafLen && (static_cast<unsigned char>(leaf[keep]) & 0xC0) == 0x80) --keep;
    if (leafAt + keep + 1 >= end) return false;
    std::memcpy(leafAt, leaf, keep);
    char* at = leafAt + keep;
    *at = 0;
    if (!Append(at, end, ".save")) return false;
    if (i > 0 && !(Append(at, end, ".") && AppendNumber(at, end, i))) return false;
    int fd = ::open(EmergencyName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST || errno == ELOOP) continue;  // taken (a link counts as taken)
      return false;
    }
    bool ok = WriteText(fd, *this);
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(EmergencyName);  // a full disk: the next place may take it whole
    return ok;
  }
  return false;
}

const char* TFileEditor::EmergencySave() {
  if (!Modified || IsClipboard()) return nullptr;
  // "<file>.save" beside the file, or "untitled.save" in EmergencyDir; else the same name in
  // each fallback directory in turn.
  const char* dir;
  size_t dirLen;
  const char* leaf;
  if (!FileName.empty()) {
    const char* name = FileName.c_str();
    const char* slash = std::strrchr(name, '/');
    dir = slash ? name : ".";
    dirLen = slash ? static_cast<size_t>(slash - name) + 1 : 1;
    leaf = slash ? slash + 1 : name;
  } else {
    dir = EmergencyDir.empty() ? "." : EmergencyDir.c_str();
    dirLen = std::strlen(dir);
    leaf = "untitled";
  }
  bool saved = EmergencySaveIn(dir, dirLen, leaf);
  for (size_t i = 0; !saved && i < EmergencyFallbackCount(); ++i)
    if (const char* fallback = EmergencyFallbackDir(i)) saved = EmergencySaveIn(fallback, std::strlen(fallback), leaf);
  if (!saved) {
    TidyEmergencyDirs();
    return nullptr;
  }
  NoteEmergencySave(EmergencyName);
  return EmergencyName;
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
