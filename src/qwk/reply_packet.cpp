// Which copy of the reply file survives an unpack.
//
// A pack can fail after a message has been appended: the packet then holds an older copy of
// the reply file than <QWK name>.MSG does. Extracting the packet's copy over the local file
// at the next send would lose that message. So the packet's copy is extracted into a scratch
// directory and the two are compared on their message area (everything behind block 0, which
// only holds the packet id):
// - the local area is a prefix of the packet's (equal, older, empty or no local file): the
//   packet's copy replaces the local file, as the packet is the reply file of record;
// - the packet's area is a proper prefix of the local one: the local file already holds all
//   the packet's messages plus those whose pack failed, so it is kept;
// - neither holds the other: both are left as they are and the send is refused, with the
//   reason, because either choice would drop messages.
// The reply file takes the spelling of the packet's member, so zip replaces that member
// instead of adding a second one that differs only in case.
#include "qwk/reply_packet.h"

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
#include "qwk/qwk_error.h"
#include "qwk/reply_file.h"
#include "qwk/run_tool.h"
#include "qwk/tool_names.h"

TArchiverSettings ArchiverSettings;

namespace {
std::string PacketName(std::string_view QwkName) {
  std::string wanted = std::string(QwkName) + ".REP";
  auto found = FindEntry(wanted);
  return found ? *found : UpperAscii(wanted);
}

std::string LocalReplyName(std::string_view QwkName) {
  std::string wanted = std::string(QwkName) + ".MSG";
  auto found = FindEntry(wanted);
  return found ? *found : UpperAscii(wanted);
}

// The tail made from Format, split, with the two file names spelled as they are on disk.
std::vector<std::string> ToolArgs(std::string_view Format, std::string_view QwkName, const std::string& Packet,
                                  const std::string& Reply) {
  std::vector<std::string> args = SplitTail(FormatStr(Format, {QwkName, QwkName}));
  std::string packet = std::string(QwkName) + ".REP", reply = std::string(QwkName) + ".MSG";
  for (std::string& a : args) {
    if (EqualNoCase(a, packet)) a = Packet;
    else if (EqualNoCase(a, reply)) a = Reply;
  }
  return args;
}

bool MissingTool(const std::string& path, const char* tool, const std::string& why) {
  if (!path.empty()) return false;
  SetQwkError(std::string(tool) + " was not found along PATH at start-up; it is needed to " + why);
  return true;
}

// Whether the bytes of A behind block 0 are a prefix of those of B. -1 on a read error.
int MessageAreaIsPrefix(const std::string& a, const std::string& b) {
  int fa = open(a.c_str(), O_RDONLY | O_CLOEXEC);
  if (fa < 0) return -1;
  int fb = open(b.c_str(), O_RDONLY | O_CLOEXEC);
  if (fb < 0) {
    close(fa);
    return -1;
  }
  struct stat sa, sb;
  int result = -1;
  if (fstat(fa, &sa) == 0 && fstat(fb, &sb) == 0) {
    off_t areaA = sa.st_size > QwkBlockSize ? sa.st_size - QwkBlockSize : 0;
    off_t areaB = sb.st_size > QwkBlockSize ? sb.st_size - QwkBlockSize : 0;
    if (areaA > areaB) {
      result = 0;
    } else {
      result = 1;
      std::vector<char> ba(65536), bb(65536);
      for (off_t off = 0; off < areaA && result == 1;) {
        size_t want = static_cast<size_t>(std::min<off_t>(areaA - off, 65536));
        ssize_t ra = pread(fa, ba.data(), want, QwkBlockSize + off);
        ssize_t rb = pread(fb, bb.data(), want, QwkBlockSize + off);
        if (ra < 0 || rb < 0) result = -1;
        else if (ra != static_cast<ssize_t>(want) || rb != ra) result = -1;
        else if (std::memcmp(ba.data(), bb.data(), want) != 0) result = 0;
        off += static_cast<off_t>(want);
      }
    }
  }
  close(fa);
  close(fb);
  return result;
}

bool EntryExists(const std::string& name) {
  struct stat st;
  return lstat(name.c_str(), &st) == 0;
}

bool RenameOrFail(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  SetQwkErrno("cannot move the unpacked reply file to " + to, errno);
  return false;
}

// Keeps one copy, as the comment at the top says. Extracted is the packet's copy inside the
// scratch directory, Member its spelling.
bool ChooseReplyCopy(std::string_view QwkName, const std::string& Extracted, const std::string& Member,
                     const std::string& Packet, std::string* ReplyName) {
  std::string wanted = std::string(QwkName) + ".MSG";
  auto local = FindEntry(wanted);
  if (!local) {
    if (!RenameOrFail(Extracted, Member)) return false;
    *ReplyName = Member;
    return true;
  }
  struct stat st;
  if (stat(local->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetQwkError(*local + " is not a regular file");
    return false;
  }
  int localInPacket = MessageAreaIsPrefix(*local, Extracted);
  int packetInLocal = localInPacket == 1 ? 0 : MessageAreaIsPrefix(Extracted, *local);
  if (localInPacket < 0 || packetInLocal < 0) {
    SetQwkErrno("cannot compare " + *local + " with the copy in " + Packet, errno ? errno : EIO);
    return false;
  }
  // Where a local spelling differs from the member's and the member's name is free, the
  // file moves to the member's spelling.
  bool memberFree = *local == Member || !EntryExists(Member);
  if (localInPacket == 1) {
    std::string target = memberFree ? Member : *local;
    if (!RenameOrFail(Extracted, target)) return false;
    if (target != *local) unlink(local->c_str());  // its messages are all in the packet's copy
    *ReplyName = target;
    return true;
  }
  if (packetInLocal == 1) {
    *ReplyName = *local;
    if (memberFree && *local != Member && rename(local->c_str(), Member.c_str()) == 0) *ReplyName = Member;
    return true;
  }
  SetQwkError(*local + " and the copy in " + Packet +
              " hold different messages, and neither holds all of the other's; both are left as they "
              "are. Move one of them away and send again");
  return false;
}
}  // namespace

void InitArchiverSettings() {
  ArchiverSettings.PackFormat = DefaultPackFormat;
  ArchiverSettings.UnpackFormat = DefaultUnpackFormat;
  ArchiverSettings.PkzipPath = FindProgram(qwk_tools::ZipProgram);
  ArchiverSettings.PkunzipPath = FindProgram(qwk_tools::UnzipProgram);
}

bool UnpackReply(std::string_view QwkName, std::string* ReplyName) {
  if (!CheckQwkName(QwkName)) return false;
  std::string packet = PacketName(QwkName);
  if (MissingTool(ArchiverSettings.PkunzipPath, qwk_tools::UnzipProgram,
                  "take " + UpperAscii(QwkName) + ".MSG out of " + packet))
    return false;

  char pattern[] = ".kormail-unpack-XXXXXX";
  if (!mkdtemp(pattern)) {
    SetQwkErrno("cannot make a scratch directory in the current directory", errno);
    return false;
  }
  const std::string scratch = pattern;

  std::vector<std::string> args =
      ToolArgs(ArchiverSettings.UnpackFormat.View(), QwkName, packet, std::string(QwkName) + ".MSG");
  args.push_back("-d");
  args.push_back(scratch);
  TToolOutput output;
  int result = RunToolArgs(ArchiverSettings.PkunzipPath, args, &output);

  bool ok = false;
  std::string reply;
  if (result != 0) {
    SetQwkError(DescribeToolResult(qwk_tools::UnzipProgram, result, output));
  } else if (auto member = FindEntry(scratch + "/" + std::string(QwkName) + ".MSG"); !member) {
    SetQwkError(std::string(qwk_tools::UnzipProgram) + " found no " + UpperAscii(QwkName) + ".MSG in " + packet);
  } else {
    struct stat st;
    std::string spelling = member->substr(scratch.size() + 1);
    if (lstat(member->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      SetQwkError(spelling + " in " + packet + " is not a regular file");
    else
      ok = ChooseReplyCopy(QwkName, *member, spelling, packet, &reply);
  }
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  if (ok && ReplyName) *ReplyName = reply;
  return ok;
}

namespace {
bool PackReplyNamed(std::string_view QwkName, const std::string& reply) {
  if (!CheckQwkName(QwkName)) return false;
  std::string packet = PacketName(QwkName);
  if (MissingTool(ArchiverSettings.PkzipPath, qwk_tools::ZipProgram, "pack " + packet)) return false;
  TToolOutput output;
  int result = RunToolArgs(ArchiverSettings.PkzipPath, ToolArgs(ArchiverSettings.PackFormat.View(), QwkName,
                                                                 packet, reply),
                           &output);
  if (result == 0) return true;
  SetQwkError(DescribeToolResult(qwk_tools::ZipProgram, result, output) + "; the message is kept in " + reply);
  return false;
}
}  // namespace

bool PackReply(std::string_view QwkName) { return PackReplyNamed(QwkName, LocalReplyName(QwkName)); }

bool OpenReplyPacket(std::string_view QwkName) {
  if (!CheckQwkName(QwkName)) return false;
  std::string packet = PacketName(QwkName);
  if (MissingTool(ArchiverSettings.PkzipPath, qwk_tools::ZipProgram, "pack " + packet)) return false;
  if (!FileExists(packet)) return OpenReplyFile(QwkName);
  std::string reply;
  if (!UnpackReply(QwkName, &reply)) return false;
  return OpenReplyFileNamed(QwkName, reply);
}

bool CloseReplyPacket(std::string_view QwkName) {
  std::string reply = ReplyFile.Name;
  if (!CloseReplyFile()) return false;
  return PackReplyNamed(QwkName, reply);
}
