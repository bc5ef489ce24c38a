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
#include "qwk/member_record.h"
#include "qwk/pack_record.h"
#include "qwk/program_lookup.h"
#include "qwk/queue.h"
#include "qwk/read_chunks.h"
#include "qwk/reply_file.h"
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

// Takes the packet's one reply file (found by name in its directory) out into a fresh
// scratch directory. The member's path on success; the scratch directory to remove in
// *Scratch.
TResult Unpack(const std::string& packet, std::string* member, std::string* scratch) {
  auto name = FindReplyMember(packet);
  if (!name) return name.Status();
  // unzip reads a member argument as a pattern, and one beginning with '-' as an option.
  if (name->find_first_of("[]*?\\") != std::string::npos || (*name)[0] == '-')
    return TResult::Fail(packet + " holds a reply file named " + *name + ", which cannot be taken out by name");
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
  TToolOutput output;
  int result = RunToolArgs(unzip, {"-oC", packetArg, *name, "-d", *scratch}, &output);
  if (result != 0) return TResult::Fail(DescribeToolResult(qwk_tools::UnzipProgram, result, output));
  auto found = FindEntry(*scratch + "/" + *name);
  if (!found) return TResult::Fail(std::string(qwk_tools::UnzipProgram) + " did not take " + *name + " out of " + packet);
  *member = *found;
  return TResult::Ok();
}

// "conference 90", or "conference 90 (header text: 12)" when the header's two conference
// fields disagree.
std::string ConferenceText(const TQueuedMessage& m) {
  std::string text = "conference " + std::to_string(m.Conference());
  std::string_view field = std::string_view(m.Header).substr(1, 7);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  std::string_view digits = field;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits != std::to_string(m.Conference())) text += " (header text: \"" + std::string(field) + "\")";
  return text;
}

std::string MessagesText(size_t n) { return std::to_string(n) + (n == 1 ? " message" : " messages"); }

// Lists Messages and ends with the count line "<n> messages in <Name><Tail>".
void Print(const std::vector<TQueuedMessage>& messages, const std::string& name, const std::string& tail,
           std::string& out, TShowBytes show) {
  for (const TQueuedMessage& m : messages) {
    out += "#" + std::to_string(m.Number) + "  " + ConferenceText(m) + "  body " + std::to_string(m.Body().size()) +
           " bytes\n" +
           "    To:      " + Shown(m.To(), show) + "\n" +
           "    Subject: " + Shown(m.Subject(), show) + "\n" +
           "    From:    " + Shown(m.From(), show) + "\n" +
           "    Text:    " + Shown(m.FirstLine(), show) + "\n";
  }
  out += MessagesText(messages.size()) + " in " + name + tail + "\n";
}

// A reply file is at least its block 0 long; anything shorter is some other file.
TResult CheckReplyLength(const std::string& file, const std::string& shownName) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return TResult::Errno("cannot read " + shownName, errno);
  if (st.st_size >= static_cast<off_t>(QwkBlockSize)) return TResult::Ok();
  return TResult::Fail(shownName + " is no QWK reply file: it is " + std::to_string(st.st_size) +
                       " bytes long, shorter than the 128 bytes of its first block");
}
}  // namespace

int ListQueue(std::string_view Path, std::string& Out, std::string& Err, TShowBytes Show) {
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

  std::vector<TQueuedMessage> messages;
  TResult ok;
  if (!IsPacket(path)) {
    ok = CheckReplyLength(path, path);
    if (ok) ok = ReadReplyFile(path, &messages);
  } else {
    std::string member, scratch;
    ok = Unpack(path, &member, &scratch);
    if (ok) ok = CheckReplyLength(member, path + ": " + member.substr(scratch.size() + 1));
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
  if (!ok) return fail(ok.Reason());
  Print(messages, path, "", Out, Show);
  return 0;
}

int ListQueueOf(std::string_view QwkName, std::string& Out, std::string& Err, TShowBytes Show) {
  const std::string qwkName(QwkName);
  if (!IsSafeQwkName(qwkName) || PacketExists(qwkName)) return ListQueue(qwkName + ".REP", Out, Err, Show);
  auto reply = FindEntry(qwkName + ".MSG");
  if (!reply) return ListQueue(qwkName + ".REP", Out, Err, Show);  // says there is no such file
  std::vector<TQueuedMessage> messages;
  TResult ok = CheckReplyLength(*reply, *reply);
  if (ok) ok = ReadReplyFile(*reply, &messages);
  if (!ok) {
    Err += "kormail: " + ok.Reason() + "\n";
    return 1;
  }
  std::string bytes;
  auto state = ReadWholeFile(*reply, &bytes) ? PackStateOf(bytes, *reply, ReadPackRecord(qwkName))
                                             : TResultOf<TPackState>(TResult::Fail("cannot read " + *reply));
  std::string tail = " (there is no packet " + UpperAscii(qwkName) + ".REP)";
  if (state && state->Known && state->Packed == messages.size()) {
    tail = ", all of them in a packet already (" + UpperAscii(qwkName) + ".REP is gone, most likely uploaded)";
  } else if (state && state->Known) {
    tail = ", not yet in a packet: ";
    for (size_t i = state->Packed; i < messages.size(); ++i)
      tail += (i == state->Packed ? "#" : ", #") + std::to_string(i + 1);
  } else if (!messages.empty()) {
    tail = "; no record shows that any of them went into a packet (" + UpperAscii(qwkName) + ".REP is missing)";
  }
  Print(messages, *reply, tail, Out, Show);
  return 0;
}
