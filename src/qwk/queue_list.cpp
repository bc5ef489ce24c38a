#include "qwk/queue_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <new>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/termination.h"
#include "qwk/file_names.h"
#include "qwk/format_str.h"
#include "qwk/member_record.h"
#include "qwk/program_lookup.h"
#include "qwk/queue.h"
#include "qwk/reply_packet.h"
#include "qwk/run_tool.h"
#include "qwk/tool_names.h"

namespace {
std::string Shown(std::string_view bytes, TShowBytes show) {
  std::string s = show ? show(bytes) : std::string(bytes);
  // Control characters would act on the terminal.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && EqualNoCase(s.substr(s.size() - tail.size()), tail);
}

// A .REP is a packet and a .MSG a reply file; any other name (a kept copy such as
// ZRK.MSG.1) is a packet when it begins like a ZIP archive.
bool IsPacket(const std::string& path) {
  if (EndsWithNoCase(path, ".REP")) return true;
  if (EndsWithNoCase(path, ".MSG")) return false;
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);  // swapped for a FIFO: no wait
  if (fd < 0) return false;
  char magic[2] = {};
  ssize_t n = read(fd, magic, 2);
  close(fd);
  return n == 2 && magic[0] == 'P' && magic[1] == 'K';
}

// Takes <name>.MSG out of the packet into a fresh scratch directory, with the unpack tail
// the send uses. The member's path on success; the scratch directory to remove in *Scratch.
TResult Unpack(const std::string& packet, std::string* member, std::string* scratch) {
  // The member is <QWK name>.MSG, the QWK name being the packet's name up to its first dot.
  std::string base = std::filesystem::path(packet).filename().string();
  std::string qwkName = base.substr(0, base.find('.'));
  if (!IsSafeQwkName(qwkName))
    return TResult::Fail(packet +
                         " is not named like a reply packet (NAME.REP, NAME being 1 to 8 letters, digits, _ or -)");
  std::string unzip = FindProgram(qwk_tools::UnzipProgram);
  if (unzip.empty())
    return TResult::Fail(std::string(qwk_tools::UnzipProgram) + " was not found along PATH; it is needed to read " +
                         packet + ". On Debian: apt-get install unzip");
  if (TResult plain = CheckMemberIsPlain(packet, qwkName + ".MSG"); !plain) return plain;
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kormail-list-XXXXXX";
  if (!mkdtemp(pattern.data())) return TResult::Errno("cannot make a scratch directory", errno);
  *scratch = pattern;
  // A relative path that begins with '-' would read as an option.
  std::string packetArg = packet[0] == '-' ? "./" + packet : packet;
  std::vector<std::string> args = SplitTail(FormatStr(DefaultUnpackFormat, {qwkName, qwkName}));
  for (std::string& a : args)
    if (EqualNoCase(a, qwkName + ".REP")) a = packetArg;
  args.push_back("-d");
  args.push_back(*scratch);
  TToolOutput output;
  int result = RunToolArgs(unzip, args, &output);
  if (result != 0) return TResult::Fail(DescribeToolResult(qwk_tools::UnzipProgram, result, output));
  auto found = FindEntry(*scratch + "/" + qwkName + ".MSG");
  if (!found)
    return TResult::Fail(std::string(qwk_tools::UnzipProgram) + " found no " + UpperAscii(qwkName) + ".MSG in " +
                         packet);
  if (TResult plain = CheckUnpackedIsPlain(*found, found->substr(scratch->size() + 1), packet); !plain) return plain;
  *member = *found;
  return TResult::Ok();
}
}  // namespace

namespace {
// While a listing runs, SIGINT, SIGTERM, SIGHUP and SIGQUIT only set TerminationSignal: the
// running unzip is stopped, the walk ends and the scratch files go before the program does.
// SIGPIPE is ignored, so that a closed output is a failed write like any other.
class TListSignals {
 public:
  TListSignals() {
    struct sigaction sa {};
    sa.sa_handler = [](int sig) { TerminationSignal = sig; };
    sigemptyset(&sa.sa_mask);
    // A signal ignored from the start (nohup, a background job) stays ignored.
    for (size_t i = 0; i < std::size(Signals); ++i) {
      sigaction(Signals[i], nullptr, &Old[i]);
      if (Old[i].sa_handler != SIG_IGN) sigaction(Signals[i], &sa, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &OldPipe);
  }
  ~TListSignals() {
    for (size_t i = 0; i < std::size(Signals); ++i) sigaction(Signals[i], &Old[i], nullptr);
    sigaction(SIGPIPE, &OldPipe, nullptr);
  }
  TListSignals(const TListSignals&) = delete;
  TListSignals& operator=(const TListSignals&) = delete;

 private:
  static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  struct sigaction Old[std::size(Signals)] {}, OldPipe {};
};

// Removes Dir and the files in it (unzip makes no subdirectories there) without taking
// memory from the heap: it runs also when the listing ran out of memory.
void RemoveScratch(const char* dir) {
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    alignas(8) char buf[8192];
    long n;
    while ((n = syscall(SYS_getdents64, fd, buf, sizeof buf)) > 0) {
      for (long at = 0; at < n;) {
        const auto* e = reinterpret_cast<const struct dirent64*>(buf + at);
        at += e->d_reclen;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (unlinkat(fd, e->d_name, 0) != 0 && errno == EISDIR) unlinkat(fd, e->d_name, AT_REMOVEDIR);
      }
    }
    close(fd);
  }
  rmdir(dir);
}

// The scratch directory of an unpack, removed on every way out.
struct TScratch {
  std::string Dir;
  ~TScratch() {
    if (!Dir.empty()) RemoveScratch(Dir.c_str());
  }
};

bool Stopped() { return TerminationSignal != 0; }

// One message as --list prints it.
std::string Entry(const TMessageSummary& m, TShowBytes show) {
  std::string first = Shown(m.Head.FirstLine(), show);
  // Only the start of a long text was read: a line that runs to its end is marked as cut.
  if (m.BodySize > m.Head.Text.size() && m.Head.Body().find('\xE3') == std::string_view::npos) first += "...";
  return "#" + std::to_string(m.Head.Number) + "  conference " + std::to_string(m.Head.Conference()) + "  body " +
         std::to_string(m.BodySize) + " bytes\n" +
         "    To:      " + Shown(m.Head.To(), show) + "\n" +
         "    Subject: " + Shown(m.Head.Subject(), show) + "\n" +
         "    From:    " + Shown(m.Head.From(), show) + "\n" +
         "    Text:    " + first + "\n";
}

int List(std::string_view Path, const TListWriter& Write, std::string& Err, TShowBytes Show) {
  auto fail = [&](const std::string& why) {
    Err += "kormail: " + why + "\n";
    return 1;
  };
  if (Path.empty()) return fail("no file named");
  auto found = FindEntry(Path);
  if (!found) return fail(std::string(Path) + ": no such file");
  const std::string path = *found;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return fail(path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(path + " is not a regular file");

  uint32_t count = 0;
  bool writeFailed = false;
  auto visit = [&](const TMessageSummary& m) {
    ++count;
    if (!Write(Entry(m, Show))) writeFailed = true;
    return !writeFailed;
  };
  TResult ok;
  TScratch scratch;
  if (!IsPacket(path)) {
    ok = WalkReplyFile(path, visit, Stopped);
  } else {
    std::string member;
    ok = Unpack(path, &member, &scratch.Dir);
    if (ok) ok = WalkReplyFile(member, visit, Stopped);
    if (!ok && !member.empty()) {
      // Name the member as it is in the packet, not inside the scratch directory.
      const std::string why = ok.Reason();
      if (why.compare(0, member.size(), member) == 0)
        ok = TResult::Fail(path + ": " + member.substr(scratch.Dir.size() + 1) + why.substr(member.size()));
    }
  }
  if (writeFailed) return 1;  // the caller says why
  if (TerminationSignal) return fail("stopped by signal " + std::to_string(TerminationSignal));
  if (!ok) return fail(ok.Reason());
  if (!Write(std::to_string(count) + (count == 1 ? " message" : " messages") + " in " + path + "\n")) return 1;
  return 0;
}
}  // namespace

TResult ReadQueuedMessages(std::string_view Path, std::vector<TQueuedMessage>& Messages, std::string* Found) {
  if (Path.empty()) return TResult::Fail("no file named");
  auto found = FindEntry(Path);
  if (!found) return TResult::Fail(std::string(Path) + ": no such file");
  const std::string path = *found;
  if (Found) *Found = path;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return TResult::Fail(path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return TResult::Fail(path + " is not a regular file");
  if (!IsPacket(path)) return ReadReplyFile(path, &Messages);
  TScratch scratch;
  std::string member;
  TResult ok = Unpack(path, &member, &scratch.Dir);
  if (ok) ok = ReadReplyFile(member, &Messages);
  if (!ok && !member.empty()) {
    // Name the member as it is in the packet, not inside the scratch directory.
    const std::string why = ok.Reason();
    if (why.compare(0, member.size(), member) == 0)
      ok = TResult::Fail(path + ": " + member.substr(scratch.Dir.size() + 1) + why.substr(member.size()));
  }
  return ok;
}

int ListQueue(std::string_view Path, const TListWriter& Write, std::string& Err, TShowBytes Show) {
  TListSignals signals;
  try {
    return List(Path, Write, Err, Show);
  } catch (const std::bad_alloc&) {
    Err += "kormail: not enough memory to list " + std::string(Path) + "\n";
    return 1;
  }
}

int ListQueue(std::string_view Path, std::string& Out, std::string& Err, TShowBytes Show) {
  std::string out;
  int status = ListQueue(Path, [&](std::string_view s) { out += s; return true; }, Err, Show);
  // As before: nothing listed when the listing failed.
  Out += status == 0 ? out : std::string();
  return status;
}
