#include "base/terminal_text.h"
#include "qwk/queue/queue_list.h"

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
#include "qwk/archive/control_dat.h"
#include "qwk/files/file_names.h"
#include "qwk/record/format_str.h"
#include "qwk/archive/member_record.h"
#include "qwk/record/message_fields.h"
#include "qwk/archive/pack_record.h"
#include "qwk/tools/program_lookup.h"
#include "qwk/record/queue.h"
#include "qwk/files/read_chunks.h"
#include "qwk/record/reply_file.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/tools/run_tool.h"
#include "qwk/archive/scratch_dir.h"
#include "qwk/tools/tool_names.h"

namespace {
// Control characters would act on the terminal.
std::string Shown(std::string_view bytes, TShowBytes show) {
  return CleanForTerminal(show ? show(bytes) : std::string(bytes));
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

// Takes the packet's one reply file (found by name in its directory) out into a fresh
// scratch directory. The member's path on success; the scratch directory to remove in
// *Scratch.
TResult Unpack(const std::string& packet, std::string* member, std::string* scratch) {
  std::vector<TZipEntry> entries;
  if (TResult read = ReadZipDirectory(packet, &entries); !read) return read;
  auto name = FindReplyMember(entries, packet);
  if (!name) return name.Status();
  // unzip reads a member argument as a pattern, and one beginning with '-' as an option.
  if (name->find_first_of("[]*?\\") != std::string::npos || (*name)[0] == '-')
    return TResult::Fail(packet + " holds a reply file named " + *name + ", which cannot be taken out by name");
  std::string unzip = FindProgram(qwk_tools::UnzipProgram);
  if (unzip.empty())
    return TResult::Fail(std::string(qwk_tools::UnzipProgram) + " was not found along PATH; it is needed to read " +
                         packet + ". On Debian: apt-get install unzip");
  if (TResult plain = CheckMemberIsPlain(entries, packet, *name); !plain) return plain;
  const char* tmp = getenv("TMPDIR");
  const std::string tmpDir = tmp && *tmp ? tmp : "/tmp";
  RemoveLeftListDirs(tmpDir);  // those of a listing that was killed
  std::string pattern = tmpDir + "/kormail-list-XXXXXX";
  if (!mkdtemp(pattern.data())) return TResult::Errno("cannot make a scratch directory", errno);
  *scratch = pattern;
  MarkScratchOwner(pattern);
  // A relative path that begins with '-' would read as an option.
  std::string packetArg = packet[0] == '-' ? "./" + packet : packet;
  TToolOutput output;
  int result = RunToolArgs(unzip, {"-oC", packetArg, *name, "-d", *scratch}, &output);
  if (result != 0) return TResult::Fail(DescribeToolResult(qwk_tools::UnzipProgram, result, output));
  auto found = FindEntry(*scratch + "/" + *name);
  if (!found)
    return TResult::Fail(std::string(qwk_tools::UnzipProgram) + " did not take " + *name + " out of " + packet);
  if (TResult plain = CheckUnpackedIsPlain(*found, found->substr(scratch->size() + 1), packet); !plain) return plain;
  *member = *found;
  return TResult::Ok();
}

// A reply file is at least its block 0 long; anything shorter is some other file.
TResult CheckReplyLength(const std::string& file, const std::string& shownName) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return TResult::Errno("cannot read " + shownName, errno);
  if (st.st_size >= static_cast<off_t>(QwkBlockSize)) return TResult::Ok();
  return TResult::Fail(shownName + " is no QWK reply file: it is " + std::to_string(st.st_size) +
                       " bytes long, shorter than the 128 bytes of its first block");
}

// "conference 90", or "conference 12 (header text: "90")" when the header's two conference
// fields disagree.
std::string ConferenceText(const TQueuedMessage& m, const TBoardControl& Board, TShowBytes show) {
  std::string text = "conference " + std::to_string(m.Conference());
  if (const TBoardConference* c = Board.Find(m.Conference()); c && !c->Name.empty())
    text += " (" + Shown(c->Name, show) + ")";
  std::string_view field = std::string_view(m.Header).substr(1, 7);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  std::string_view digits = field;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits != std::to_string(m.Conference())) text += " (header text: \"" + std::string(field) + "\")";
  return text;
}

// The regular file Path names (found without regard to case) in Found; fails with the reason.
TResult FindRegularFile(std::string_view Path, std::string* Found) {
  if (Path.empty()) return TResult::Fail("no file named");
  auto found = FindEntry(Path);
  if (!found) return TResult::Fail(std::string(Path) + ": no such file");
  *Found = *found;
  struct stat st;
  if (stat(Found->c_str(), &st) != 0) return TResult::Fail(*Found + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return TResult::Fail(*Found + " is not a regular file");
  return TResult::Ok();
}

// A failure about Member, unpacked from Packet into Scratch, names the member as it is in the
// packet, not inside the scratch directory.
TResult InPacketWords(TResult Result, const std::string& Packet, const std::string& Member,
                      const std::string& Scratch) {
  if (Result || Member.empty()) return Result;
  const std::string why = Result.Reason();
  if (why.compare(0, Member.size(), Member) != 0) return Result;
  return TResult::Fail(Packet + ": " + Member.substr(Scratch.size() + 1) + why.substr(Member.size()));
}
}  // namespace

namespace {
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
std::string Entry(const TMessageSummary& m, TShowBytes show, const TBoardControl& Board) {
  std::string first = Shown(m.Head.FirstLine(), show);
  // Only the start of a long text was read: a line that runs to its end is marked as cut.
  if (m.BodySize > m.Head.Text.size() && m.Head.Body().find('\xE3') == std::string_view::npos) first += "...";
  return '#' + std::to_string(m.Head.Number) + "  " + ConferenceText(m.Head, Board, show) + "  body " +
         std::to_string(m.BodySize) + " bytes\n" +
         "    To:      " + Shown(m.Head.To(), show) + "\n" +
         "    Subject: " + Shown(m.Head.Subject(), show) + "\n" +
         "    From:    " + Shown(m.Head.From(), show) + "\n" +
         "    Date:    " + Shown(MessageDateTime(m.Head), show) + ", " + std::string(PublicText(m.Head)) + "\n" +
         "    Text:    " + first + "\n";
}

// The board's list for Path's directory and the name before its first '.'.
TBoardControl BoardBeside(const std::string& Path, std::string& Err) {
  const size_t slash = Path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : Path.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? Path : Path.substr(slash + 1);
  auto board = ReadBoardControl(dir, base.substr(0, base.find('.')));
  if (board) return *board;
  Err += "kormail: warning: " + board.Reason() + "; conferences are listed by number only\n";
  return {};
}

// Tail follows the count on its line.
int List(std::string_view Path, const TListWriter& Write, std::string& Err, TShowBytes Show,
         const std::string& Tail = {}) {
  auto fail = [&](const std::string& why) {
    Err += "kormail: " + why + "\n";
    return 1;
  };
  std::string path;
  if (TResult found = FindRegularFile(Path, &path); !found) return fail(found.Reason());

  // The board's names for its conferences, from its packet or CONTROL.DAT beside this one;
  // one that cannot be read is told, and the numbers are listed without names.
  const TBoardControl board = BoardBeside(path, Err);
  uint32_t count = 0;
  bool writeFailed = false;
  auto visit = [&](const TMessageSummary& m) {
    ++count;
    if (!Write(Entry(m, Show, board))) writeFailed = true;
    return !writeFailed;
  };
  TResult ok;
  TScratch scratch;
  if (!IsPacket(path)) {
    ok = CheckReplyLength(path, path);
    if (ok) ok = WalkReplyFile(path, visit, Stopped);
  } else {
    std::string member;
    ok = Unpack(path, &member, &scratch.Dir);
    if (ok) ok = CheckReplyLength(member, path + ": " + member.substr(scratch.Dir.size() + 1));
    if (ok) {
      // Open, the copy can go at once: nothing is left of it however the listing ends.
      auto opened = OpenReplyForReading(member);
      if (!opened) {
        ok = opened.Status();
      } else {
        RemoveScratch(scratch.Dir.c_str());
        ok = WalkReplyFd(*opened, member, visit, Stopped);
        close(*opened);
      }
    }
    ok = InPacketWords(ok, path, member, scratch.Dir);
  }
  if (writeFailed) return 1;  // the caller says why
  if (TerminationSignal) return fail("stopped by signal " + std::to_string(TerminationSignal));
  if (!ok) return fail(ok.Reason());
  if (!Write(std::to_string(count) + (count == 1 ? " message" : " messages") + " in " + CleanForTerminal(path) + Tail + "\n")) return 1;
  return 0;
}
}  // namespace

TResult ReadQueuedMessages(std::string_view Path, std::vector<TQueuedMessage>& Messages, std::string* Found) {
  std::string path;
  TResult found = FindRegularFile(Path, &path);
  if (Found && !path.empty()) *Found = path;
  if (!found) return found;
  if (!IsPacket(path)) return ReadReplyFile(path, &Messages);
  // Read straight out of the packet: no unzip, no scratch directory.
  std::vector<TZipEntry> entries;
  if (TResult read = ReadZipDirectory(path, &entries); !read) return read;
  auto name = FindReplyMember(entries, path);
  if (!name) return name.Status();
  if (TResult plain = CheckMemberIsPlain(entries, path, *name); !plain) return plain;
  auto member = ReadSmallMember(path, *name, MaxReplyFileSize);
  if (!member) return member.Status();
  return ReadReplyMessages(member->Bytes, path + ": " + member->Spelling, &Messages);
}

int ListQueue(std::string_view Path, const TListWriter& Write, std::string& Err, TShowBytes Show) {
  TTerminationSignals signals;
  try {
    return List(Path, Write, Err, Show);
  } catch (const std::bad_alloc&) {
    Err += "kormail: not enough memory to list " + std::string(Path) + "\n";
    return 1;
  }
}

namespace {
// What the count line of <QWK name>.MSG adds when there is no packet: which of its
// messages are not yet in one.
std::string PackedTail(const std::string& QwkName) {
  const std::string packet = UpperAscii(QwkName) + ".REP";
  auto state = ReadPackState(QwkName);
  if (!state || state->Messages == 0) return " (there is no packet " + packet + ")";
  if (!state->Known) return "; no record shows that any of them went into a packet (" + packet + " is missing)";
  if (state->Packed == state->Messages)
    return ", all of them in a packet already (" + packet + " is gone, most likely uploaded)";
  std::string tail = ", not yet in a packet: ";
  for (uint32_t i = state->Packed; i < state->Messages; ++i) {
    tail += i == state->Packed ? "#" : ", #";
    tail += std::to_string(i + 1);
  }
  return tail;
}
}  // namespace

int ListQueueOf(std::string_view QwkName, const TListWriter& Write, std::string& Err, TShowBytes Show) {
  const std::string qwkName(QwkName);
  auto reply = FindEntry(qwkName + ".MSG");
  if (!IsSafeQwkName(qwkName) || PacketExists(qwkName) || !reply)
    return ListQueue(qwkName + ".REP", Write, Err, Show);  // or says there is no such file
  TTerminationSignals signals;
  try {
    return List(*reply, Write, Err, Show, PackedTail(qwkName));
  } catch (const std::bad_alloc&) {
    Err += "kormail: not enough memory to list " + *reply + "\n";
    return 1;
  }
}

int ListQueueOf(std::string_view QwkName, std::string& Out, std::string& Err, TShowBytes Show) {
  std::string out;
  int status = ListQueueOf(QwkName, [&](std::string_view s) { out += s; return true; }, Err, Show);
  Out += status == 0 ? out : std::string();
  return status;
}

int ListQueue(std::string_view Path, std::string& Out, std::string& Err, TShowBytes Show) {
  std::string out;
  int status = ListQueue(Path, [&](std::string_view s) { out += s; return true; }, Err, Show);
  // As before: nothing listed when the listing failed.
  Out += status == 0 ? out : std::string();
  return status;
}
