#include "qwk/queue_list.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "qwk/file_names.h"
#include "qwk/format_str.h"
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
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
  *member = *found;
  return TResult::Ok();
}
}  // namespace

TResult ReadQueuedMessages(std::string_view Path, std::vector<TQueuedMessage>& messages, std::string* Found) {
  auto fail = [&](const std::string& why) { return TResult::Fail(why); };
  if (Path.empty()) return fail("no file named");
  auto found = FindEntry(Path);
  if (!found) return fail(std::string(Path) + ": no such file");
  const std::string path = *found;
  if (Found) *Found = path;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return fail(path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(path + " is not a regular file");

  TResult ok;
  if (!IsPacket(path)) {
    ok = ReadReplyFile(path, &messages);
  } else {
    std::string member, scratch;
    ok = Unpack(path, &member, &scratch);
    if (ok) ok = ReadReplyFile(member, &messages);
    if (!ok && !member.empty()) {
      // Name the member as it is in the packet, not inside the scratch directory.
      const std::string& why = ok.Reason();
      if (why.compare(0, member.size(), member) == 0)
        ok = TResult::Fail(path + ": " + member.substr(scratch.size() + 1) + why.substr(member.size()));
    }
    if (!scratch.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(scratch, ec);
    }
  }
  return ok;
}

int ListQueue(std::string_view Path, std::string& Out, std::string& Err, TShowBytes Show) {
  std::vector<TQueuedMessage> messages;
  std::string path;
  if (TResult read = ReadQueuedMessages(Path, messages, &path); !read) {
    Err += "kormail: " + read.Reason() + "\n";
    return 1;
  }
  for (const TQueuedMessage& m : messages) {
    Out += "#" + std::to_string(m.Number) + "  conference " + std::to_string(m.Conference()) + "  body " +
           std::to_string(m.Body().size()) + " bytes\n" +
           "    To:      " + Shown(m.To(), Show) + "\n" +
           "    Subject: " + Shown(m.Subject(), Show) + "\n" +
           "    From:    " + Shown(m.From(), Show) + "\n" +
           "    Text:    " + Shown(m.FirstLine(), Show) + "\n";
  }
  const size_t n = messages.size();
  Out += std::to_string(n) + (n == 1 ? " message" : " messages") + " in " + path + "\n";
  return 0;
}
