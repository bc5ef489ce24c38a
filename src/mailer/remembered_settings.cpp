/*
 * Reads, checks and writes a key=value file, and carries the addressing between it and the send
 * options. Reading is all or nothing: one bad line empties the entries, so no caller works with
 * half a file. Values are held in code page 437, turned from UTF-8 on reading and back on writing.
 * To change a few keys, read the file, use Set and write it: the other entries keep their value
 * and place, but the user's own comment lines are not held and so are lost.
 */
#include "mailer/remembered_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "mailer/addressing_checks.h"
#include "qwk/files/file_names.h"
#include "qwk/files/read_chunks.h"
#include "qwk/files/safe_write.h"
#include "tui/driver/cp437.h"

namespace {
constexpr char Heading[] =
    "# Korla Mail settings: the addressing last confirmed in \"Where to send Message\".\n"
    "# One key=value a line; see 'man kormail' (FILES) for the keys.\n";

// Dropping '\r' at the end lets a file with CR LF line ends read like any other.
std::string_view Trim(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r')) S.remove_suffix(1);
  return S;
}

// Why the dialog would refuse Value for Key; empty when it is fine or the key is not ours.
std::string ValueProblem(const std::string& Key, std::string_view Value) {
  if (Key == "send-where") return Value == "direct" || Value == "home" ? "" : "is neither direct nor home";
  if (Key == "public") return Value == "yes" || Value == "no" ? "" : "is neither yes nor no";
  // Lengths are checked on the code page 437 value, one byte a character, so an accented letter
  // that takes two bytes in the file counts once.
  if (Key == "home-bbs") return Value.size() <= 20 ? "" : "is longer than 20 characters";
  if (Key == "telephone") return IsTelephoneNumber(Value) ? "" : "is not of the form ### ###-####";
  if (Key == "qwk-name") return IsSafeQwkName(Value) ? "" : "is not 1 to 8 letters, digits, _ or -";
  if (Key == "user-id")
    return Value.empty() ? "is blank" : Value.size() > 25 ? "is longer than 25 characters" : "";
  if (Key == "conference") return IsBoardConference(Value) ? "" : "is not a number from 1 to 9000";
  // Only the form is checked, not whether the path exists. "~" alone is refused, since PathSetting
  // expands only "~/".
  if (Key == "packet-dir" || Key == "board-packet")
    return !Value.empty() && (Value[0] == '/' || Value.substr(0, 2) == "~/") ? "" : "is not a path from / or ~/";
  if (Key == "clipboard")
    return Value == "auto" || Value == "osc52" || Value == "off" ? "" : "is none of auto, osc52, off";
  // An unknown key has no problem, which is what lets it be loaded and written back.
  return "";
}

// The file's bytes; false with Err (ENOENT: there is none) and what is wrong in Why. Not a
// regular file (never opened, so a FIFO is not waited on), or one too large to be ours, is
// refused.
bool ReadAll(const std::string& Name, std::string& Bytes, int& Err, std::string& Why) {
  struct stat st;
  Err = 0;
  if (stat(Name.c_str(), &st) != 0) Err = errno;
  else if (S_ISDIR(st.st_mode)) Why = "is a directory";
  else if (!S_ISREG(st.st_mode)) Why = "is not a regular file";
  else if (st.st_size > 64 * 1024) Err = EFBIG;
  else if (!ReadWholeFile(Name, &Bytes)) Err = errno;
  else return true;
  // Err is still 0 when the file was refused for its kind; Why then holds the end of the sentence
  // already. The caller relies on Err to tell a file that is not there from one that cannot be
  // used.
  if (Err) Why = std::string("it cannot be read: ") + std::strerror(Err);
  else Why = "it " + Why;
  return false;
}

// Makes Dir and its missing parents (mode 0700 for the new ones).
bool MakeDirs(const std::string& Dir) {
  struct stat st;
  if (stat(Dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    // Set by hand, as stat succeeded and the caller words its message from errno.
    errno = ENOTDIR;
    return false;
  }
  const size_t slash = Dir.find_last_of('/');
  // Parents come first: for /a/b/c with only /a there, the inner call makes /a/b and this one then
  // adds c. The test for slash > 0 ends the recursion below the root.
  if (slash != std::string::npos && slash > 0 && !MakeDirs(Dir.substr(0, slash))) return false;
  // EEXIST is no failure: another program may have made the directory since stat looked.
  return mkdir(Dir.c_str(), 0700) == 0 || errno == EEXIST;
}
}  // namespace

std::string SettingsFileName() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kormail/settings";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/kormail/settings";
  return {};
}

// The pointer leads into Entries, so it must not be used after a Set or Erase, which may move or
// remove the string.
const std::string* TSettingsFile::Find(const std::string& Key) const {
  for (const auto& [k, v] : Entries)
    if (k == Key) return &v;
  return nullptr;
}

void TSettingsFile::Set(const std::string& Key, const std::string& Value) {
  for (auto& [k, v] : Entries)
    if (k == Key) {
      v = Value;
      return;
    }
  Entries.emplace_back(Key, Value);
}

void TSettingsFile::Erase(const std::string& Key) {
  std::erase_if(Entries, [&](const auto& E) { return E.first == Key; });
}

TSettingsLoad ReadSettingsFile(const std::string& Name, TSettingsFile& File, std::string& Why) {
  File.Entries.clear();
  std::string bytes;
  int err = 0;
  std::string what;
  if (!ReadAll(Name, bytes, err, what)) {
    // Only ENOENT means no file, and Why is then left alone. A file that is there but cannot be
    // read counts as damaged.
    if (err == ENOENT) return TSettingsLoad::Missing;
    Why = what;
    return TSettingsLoad::Damaged;
  }
  auto damaged = [&](unsigned Line, const std::string& What) {
    File.Entries.clear();
    Why = "line " + std::to_string(Line) + ": " + What;
    return TSettingsLoad::Damaged;
  };
  // Kept apart from Entries, which hold no line numbers; it serves only the notice about repeated
  // keys.
  std::vector<std::pair<std::string, unsigned>> lineOf;  // each key's line so far
  std::string notice;
  std::string_view rest(bytes);
  for (unsigned line = 1; !rest.empty(); ++line) {
    const size_t end = rest.find('\n');
    std::string_view text = Trim(rest.substr(0, end));
    // Without a last '\n', end is npos and end + 1 would be 0: rest would stay the same and the
    // loop would never finish.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (text.empty() || text.front() == '#') continue;
    // The first '=' divides the line, so a value may hold more of them: packet-dir=/a=b gives
    // "/a=b".
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) return damaged(line, "not of the form key=value");
    const std::string key(Trim(text.substr(0, eq)));
    const std::string_view raw = Trim(text.substr(eq + 1));
    if (key.empty()) return damaged(line, "no key before '='");
    auto seen = std::find_if(lineOf.begin(), lineOf.end(), [&](const auto& K) { return K.first == key; });
    // Values are UTF-8 in the file and code page 437 inside.
    const std::string value = Utf8ToCp437(raw, 0);
    // Turned back, the value must match the file's bytes. Otherwise a character was lost on the
    // way in, and the next write would put the changed text in the file.
    if (Cp437ToUtf8(value) != raw) return damaged(line, key + " holds a character that code page 437 lacks");
    if (std::string problem = ValueProblem(key, value); !problem.empty())
      return damaged(line, key + " " + problem);
    // Given again: the later line counts, as in other configuration files.
    if (seen != lineOf.end()) {
      notice += std::string(notice.empty() ? "" : "\n") + key + ": lines " + std::to_string(seen->second) + " and " +
                std::to_string(line) + "; line " + std::to_string(line) + " counts.";
      seen->second = line;
    } else {
      lineOf.emplace_back(key, line);
    }
    // A repeated key takes the new value but keeps the place of its first line.
    File.Set(key, value);
  }
  Why = notice;
  return TSettingsLoad::Loaded;
}

std::string SettingsText(const TSettingsFile& File) {
  std::string text = Heading;
  for (const auto& [k, v] : File.Entries) text += k + "=" + Cp437ToUtf8(v) + "\n";
  return text;
}

bool WriteSettingsFile(const std::string& Name, const TSettingsFile& File, std::string& Why) {
  if (Name.empty()) {
    Why = "neither XDG_CONFIG_HOME nor HOME names a directory for the settings file";
    return false;
  }
  const size_t slash = Name.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : Name.substr(0, slash);
  if (!MakeDirs(dir)) {
    Why = "cannot make " + dir + ": " + std::strerror(errno);
    return false;
  }
  // A temporary file beside it, flushed and renamed over it.
  TResult written = ReplaceFileSafely(Name, SettingsText(File));
  // Why is set only on failure; after a success it holds whatever the caller had in it.
  if (!written) Why = written.Reason();
  return static_cast<bool>(written);
}

std::string PacketDirSetting(const TSettingsFile& File) { return PathSetting(File, "packet-dir"); }

std::string PathSetting(const TSettingsFile& File, const std::string& Key) {
  const std::string* v = File.Find(Key);
  if (!v) return {};
  std::string dir = Cp437ToUtf8(*v);  // a file name: the system's bytes
  if (dir.substr(0, 2) == "~/") {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    // substr(1) drops the '~' and keeps the '/': with HOME at /home/u, "~/mail/" becomes
    // /home/u/mail/ and then loses its last '/'. HOME is added after the conversion because it is
    // in the system's bytes already.
    dir = std::string(home) + dir.substr(1);
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

TSettingsFile SettingsInUse() {
  TSettingsFile file;
  std::string why;
  const std::string name = SettingsFileName();
  // Callers get the same empty result for a missing and a damaged file; use ReadSettingsFile where
  // the difference matters.
  if (name.empty() || ReadSettingsFile(name, file, why) != TSettingsLoad::Loaded) return {};
  return file;
}

// A key the file lacks leaves its option as it was, so defaults must be set before the call. User
// may be null.
void ApplyAddressing(const TSettingsFile& File, TSendOptions& Options, PString<25>* User) {
  if (auto* v = File.Find("send-where")) Options.SendWhere = *v == "home" ? 1 : 0;
  if (auto* v = File.Find("home-bbs")) Options.HomeBBS = *v;
  if (auto* v = File.Find("telephone")) Options.Telephone = *v;
  if (auto* v = File.Find("qwk-name")) Options.QwkName = *v;
  if (auto* v = File.Find("conference")) Options.Conference = *v;
  if (auto* v = File.Find("public")) Options.PublicMsg = *v == "yes" ? 1 : 0;
  if (auto* v = File.Find("user-id"); v && User) *User = *v;
}

void StoreAddressing(TSettingsFile& File, const TSendOptions& Options, bool WithUser) {
  // Reading trims values too, so a trimmed value comes back just as it was stored.
  auto trimmed = [](std::string_view S) { return std::string(Trim(S)); };
  // Nothing is checked here: Options must hold what ValueProblem accepts, or the next read rejects
  // the whole file.
  File.Set("send-where", Options.SendWhere == 1 ? "home" : "direct");
  File.Set("home-bbs", trimmed(Options.HomeBBS.View()));
  File.Set("telephone", trimmed(Options.Telephone.View()));
  File.Set("qwk-name", trimmed(Options.QwkName.View()));
  File.Set("conference", trimmed(Options.Conference.View()));
  File.Set("public", (Options.PublicMsg & 1) ? "yes" : "no");
  // A blank user id does not replace the stored one, as reading would refuse "user-id=" with
  // nothing behind it.
  if (WithUser && !Trim(Options.UserID.View()).empty()) File.Set("user-id", trimmed(Options.UserID.View()));
}
