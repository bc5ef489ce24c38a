// Which copy of the reply file survives an unpack.
//
// A pack can fail after a message has been appended: the packet then holds an older copy of
// the reply file than <QWK name>.MSG does. Extracting the packet's copy over the local file
// at the next send would lose that message. So the packet's copy is extracted into a scratch
// directory and the two are compared message by message (block 0 only holds the packet id;
// see reply_messages.h for what makes two messages the same):
// - every local message is, in order, in the packet's copy (equal, older, empty or no local
//   file): the packet's copy replaces the local file, as the packet is the reply file of
//   record;
// - the packet's messages are the first of the local file's and it has more: the local file
//   already holds all the packet's messages plus those whose pack failed, so it is kept;
// - the local file is damaged while the packet's copy is sound: the damaged file is kept
//   under a free backup name (<name>.N) and the packet's copy takes its place; Note says so;
// - neither holds the other: both are left as they are and the send is refused, because
//   either choice would drop messages; the reason names the first differing message on
//   each side and which file to move away to keep which messages.
// A local reply file that is a symbolic link stays one: the packet's copy is written into
// its target, in the target's own directory.
// The reply file takes the spelling of the packet's member, so zip replaces that member
// instead of adding a second one that differs only in case.
//
// Neither archiver is believed on its exit code alone: the unpacked file must have the size
// and CRC-32 that the packet's directory records for the member, and a packed packet must
// record those of the local reply file. zip works on a copy of the packet in a scratch
// directory, which replaces the packet only once it has passed that check.
#include "qwk/reply_packet.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "qwk/fault_seam.h"
#include "qwk/file_names.h"
#include "qwk/format_str.h"
#include "qwk/member_record.h"
#include "qwk/program_lookup.h"
#include "qwk/queue.h"
#include "qwk/read_chunks.h"
#include "qwk/reply_file.h"
#include "qwk/reply_messages.h"
#include "qwk/run_tool.h"
#include "qwk/safe_write.h"
#include "qwk/packet_dir.h"
#include "qwk/scratch_dir.h"
#include "qwk/tool_names.h"
#include "qwk/torn_tail.h"
#include "qwk/zip_library.h"

TArchiverSettings ArchiverSettings;

namespace {
std::string PacketName(std::string_view QwkName) {
  auto found = FindEntry(std::string(QwkName) + ".REP");
  return found ? *found : NewPacketName(QwkName);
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

// Fails when the tool was not found.
TResult NeedTool(const std::string& path, const char* tool, const std::string& why) {
  if (!path.empty()) return TResult::Ok();
  return TResult::Fail(std::string(tool) + " was not found along PATH at start-up; it is needed to " + why);
}

// "#2 (conference 90: "first line")" for message Index (from 0) of Messages, or "no
// message #2".
std::string DescribeMessage(const std::vector<std::string_view>& Messages, size_t Index) {
  const std::string number = '#' + std::to_string(Index + 1);
  if (Index >= Messages.size()) return "no message " + number;
  std::string_view m = Messages[Index];
  const unsigned conference = static_cast<uint8_t>(m[123]) | static_cast<uint8_t>(m[124]) << 8;
  std::string_view text = m.substr(QwkBlockSize);
  text = text.substr(0, std::min(text.find('\xE3'), size_t{60}));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  std::string line;
  for (char c : text) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return number + " (conference " + std::to_string(conference) + ": \"" + line + "\")";
}

// Neither file holds all of the other's messages: which message differs on each side, and
// which file to move away to keep which messages.
TResult Disagreement(const std::string& Local, const std::vector<std::string_view>& Ours, const std::string& Packet,
                     const std::vector<std::string_view>& Theirs) {
  const size_t at = FirstDifference(Ours, Theirs);
  return TResult::Fail(Local + " and the copy in " + Packet + " hold different messages from #" +
                       std::to_string(at + 1) + " on: " + Local + " has " + DescribeMessage(Ours, at) + ", " +
                       Packet + " has " + DescribeMessage(Theirs, at) +
                       ". Both are left as they are and nothing was written. To keep the messages of " + Local +
                       ", move " + Packet + " away; to keep those of " + Packet + ", move " + Local +
                       " away; then send again.");
}

bool IsSymbolicLink(const std::string& name) {
  struct stat st;
  return lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool EntryExists(const std::string& name) {
  struct stat st;
  return lstat(name.c_str(), &st) == 0;
}

TResult RenameOrFail(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) == 0) return TResult::Ok();
  return TResult::Errno("cannot move the unpacked reply file to " + to, errno);
}

// The packet's copy in place of the local file: renamed from the scratch directory, or,
// for a symbolic link, written into the link's target so that the link stays.
TResult PutPacketCopy(const std::string& Extracted, std::string_view ExtractedBytes, const std::string& Local,
                      const std::string& Member, bool MemberFree, std::string* ReplyName) {
  if (IsSymbolicLink(Local)) {
    if (TResult written = ReplaceFileSafely(Local, ExtractedBytes); !written) return written;
    *ReplyName = Local;
    return TResult::Ok();
  }
  std::string target = MemberFree ? Member : Local;
  if (TResult moved = RenameOrFail(Extracted, target); !moved) return moved;
  if (target != Local) unlink(Local.c_str());  // its messages are all in the packet's copy
  *ReplyName = target;
  return TResult::Ok();
}

// Keeps one copy, as the comment at the top says. Extracted is the packet's copy inside the
// scratch directory, ExtractedBytes its bytes, Member its spelling.
TResult ChooseReplyCopy(std::string_view QwkName, const std::string& Extracted, std::string_view ExtractedBytes,
                        const std::string& Member, const std::string& Packet, std::string* ReplyName,
                        std::string* Note) {
  std::string wanted = std::string(QwkName) + ".MSG";
  auto local = FindEntry(wanted);
  if (!local) {
    if (TResult moved = RenameOrFail(Extracted, Member); !moved) return moved;
    *ReplyName = Member;
    return TResult::Ok();
  }
  struct stat st;
  if (stat(local->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return TResult::Fail(*local + " is not a regular file");
  std::vector<std::string_view> ours, theirs;
  if (TResult split = SplitReplyMessages(ExtractedBytes, "the copy in " + Packet, &theirs); !split)
    return TResult::Fail(split.Reason() + "; " + *local + " and " + Packet + " are left as they are");
  std::string bytes;
  if (!ReadWholeFile(*local, &bytes))
    return TResult::Errno("cannot read " + *local, errno);
  // Where a local spelling differs from the member's and the member's name is free, the
  // file moves to the member's spelling.
  bool memberFree = *local == Member || !EntryExists(Member);
  if (TResult split = SplitReplyMessages(bytes, *local, &ours); !split) {
    // A damaged local file beside a sound packet: the packet's copy is the reply file of
    // record; the damaged one is kept under a backup name, never overwritten.
    const std::string backup = FreeBackupName(*local);
    TResult kept = IsSymbolicLink(*local) ? CreateFileSafely(backup, bytes) : MoveAside(*local, backup);
    if (!kept) return TResult::Fail(split.Reason() + ", and it could not be kept aside: " + kept.Reason());
    if (TResult put = PutPacketCopy(Extracted, ExtractedBytes, *local, Member, true, ReplyName); !put)
      return put;
    if (Note)
      *Note = split.Reason() + ". It is kept as " + backup + ", and the copy in " + Packet + " took its place.";
    return TResult::Ok();
  }
  const bool localInPacket = MessagesArePrefix(ours, theirs);
  const bool packetInLocal = !localInPacket && MessagesArePrefix(theirs, ours);
  if (localInPacket) return PutPacketCopy(Extracted, ExtractedBytes, *local, Member, memberFree, ReplyName);
  if (packetInLocal) {
    *ReplyName = *local;
    if (memberFree && *local != Member && rename(local->c_str(), Member.c_str()) == 0) *ReplyName = Member;
    return TResult::Ok();
  }
  return Disagreement(*local, ours, Packet, theirs);
}
// Whether unzip's file (its bytes) has the size and CRC-32 that the packet records for the
// member.
TResult ExtractedAsRecorded(std::string_view extracted, const std::string& packet, const std::string& member) {
  TMemberRecord recorded;
  if (TResult read = ReadMemberRecord(packet, member, &recorded); !read)
    return TResult::Fail(std::string(qwk_tools::UnzipProgram) + " reported success, but " + read.Reason());
  const TMemberRecord got = RecordOf(extracted);
  if (got == recorded) return TResult::Ok();
  return TResult::Fail(std::string(qwk_tools::UnzipProgram) + " reported success, but took " + member + " out of " +
                       packet + " with " + got.Describe() + " where the packet records " + recorded.Describe() +
                       "; nothing was changed");
}

// When the local reply file is a plain file (no link of either kind, which the full road
// would replace by a file of its own) with the size and CRC-32 that the packet records for
// its member, unzip would only bring out a second copy of it, which the comparison above
// would then keep in its place: the outcome is known, so neither unzip nor a scratch
// directory is needed. The local file takes the member's spelling as it would there. False
// whenever that cannot be shown (no such file or member, other bytes, a damaged file, an
// unreadable packet): the caller then takes the full road, which finds and reports whatever
// is wrong.
bool LocalFileIsThePacketCopy(std::string_view QwkName, const std::string& Packet, std::string* ReplyName) {
  auto local = FindEntry(std::string(QwkName) + ".MSG");
  struct stat st;
  if (!local || lstat(local->c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
  std::string member;
  TMemberRecord recorded;
  if (!FindMemberNoCase(Packet, std::string(QwkName) + ".MSG", &member, &recorded)) return false;
  if (recorded.Size != static_cast<uint64_t>(st.st_size)) return false;
  std::string bytes;
  if (!ReadWholeFile(*local, &bytes) || !(RecordOf(bytes) == recorded)) return false;
  std::vector<std::string_view> messages;
  if (!SplitReplyMessages(bytes, *local, &messages)) return false;
  *ReplyName = *local;
  if (*local != member && !EntryExists(member)) {
    if (rename(local->c_str(), member.c_str()) != 0) return false;
    *ReplyName = member;
  }
  return true;
}
}  // namespace

void InitArchiverSettings() {
  ArchiverSettings.PackFormat = DefaultPackFormat;
  ArchiverSettings.UnpackFormat = DefaultUnpackFormat;
  ArchiverSettings.PkzipPath = FindProgram(qwk_tools::ZipProgram);
  ArchiverSettings.PkunzipPath = FindProgram(qwk_tools::UnzipProgram);
}

TResult UnpackReply(std::string_view QwkName, std::string* ReplyName, std::string* Note) {
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  std::string packet = PacketName(QwkName);
  if (TResult tool = NeedTool(ArchiverSettings.PkunzipPath, qwk_tools::UnzipProgram,
                              "take " + UpperAscii(QwkName) + ".MSG out of " + packet);
      !tool)
    return tool;
  if (auto zip = ZipLibrary(); !zip) return zip.Status();

  if (TResult plain = CheckMemberIsPlain(packet, std::string(QwkName) + ".MSG"); !plain) return plain;
  RemoveLeftScratchDirs();
  std::string reply;
  if (LocalFileIsThePacketCopy(QwkName, packet, &reply)) {
    if (ReplyName) *ReplyName = reply;
    return TResult::Ok();
  }
  const auto made = MakeScratchDir("unpack");
  if (!made) return made.Status();
  const std::string& scratch = *made;

  std::vector<std::string> args =
      ToolArgs(ArchiverSettings.UnpackFormat.View(), QwkName, packet, std::string(QwkName) + ".MSG");
  args.push_back("-d");
  args.push_back(scratch);
  TToolOutput output;
  int result = RunToolArgs(ArchiverSettings.PkunzipPath, args, &output);

  TResult ok;
  if (result != 0) {
    ok = TResult::Fail(DescribeToolResult(qwk_tools::UnzipProgram, result, output));
  } else if (auto member = FindEntry(scratch + "/" + std::string(QwkName) + ".MSG"); !member) {
    ok = TResult::Fail(std::string(qwk_tools::UnzipProgram) + " found no " + UpperAscii(QwkName) + ".MSG in " +
                       packet);
  } else {
    std::string spelling = member->substr(scratch.size() + 1), bytes;
    if (TResult plain = CheckUnpackedIsPlain(*member, spelling, packet); !plain)
      ok = plain;
    else if (!ReadWholeFile(*member, &bytes))
      ok = TResult::Errno("cannot read the unpacked " + spelling, errno);
    else if (ok = ExtractedAsRecorded(bytes, packet, spelling); ok)
      ok = ChooseReplyCopy(QwkName, *member, bytes, spelling, packet, &reply, Note);
  }
  RemoveScratchDir(scratch);
  if (!ok) ok = TResult::Fail(HideScratchPath(ok.Reason(), scratch));
  if (ok && ReplyName) *ReplyName = reply;
  return ok;
}

namespace {
// A copy of the packet in the scratch directory, for zip to update.
TResult CopyPacket(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return TResult::Errno("cannot read " + from, errno);
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    return TResult::Fail(from + " is not a regular file");
  }
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    TResult failed = TResult::Errno("cannot copy " + from, errno);
    close(in);
    return failed;
  }
  int err = 0;
  off_t left = st.st_size;
  while (left > 0) {
    if ((err = InjectedFault(TSysCall::Copy))) break;
    ssize_t n = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    left -= n;
  }
  if (err == ENOSYS || err == EXDEV || err == EINVAL) {  // no in-kernel copy here: by hand
    err = 0;
    std::string bytes;
    if (!ReadWholeFile(from, &bytes)) err = errno;
    for (size_t done = 0; !err && done < bytes.size();) {
      ssize_t n = pwrite(out, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) err = n < 0 ? errno : EIO;
      else done += static_cast<size_t>(n);
    }
  }
  close(in);
  if (FaultyClose(out) != 0 && !err) err = errno;
  if (err) return TResult::Errno("cannot copy " + from, err);
  return TResult::Ok();
}

bool FlushPath(const char* name, int flags, TSysCall call) {
  int fd = open(name, flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = !InjectedFault(call) && fsync(fd) == 0;
  int err = errno;
  close(fd);
  errno = err;
  return ok;
}

// Runs zip on a copy of the packet and checks what it made, then puts it in place. The
// steps' failures, with how the message is kept appended by the caller. Once the packet is
// in place the send is done: a failed flush of the directory after that is no failure but
// goes into *Unconfirmed.
TResult PackIntoCopy(std::string_view QwkName, const std::string& reply, const std::string& packet,
                     const std::string& work, const std::string& kept, std::string* Unconfirmed) {
  if (FileExists(packet))
    if (TResult copied = CopyPacket(packet, work); !copied) return TResult::Fail(copied.Reason() + kept);
  TToolOutput output;
  int result = RunToolArgs(ArchiverSettings.PkzipPath,
                           ToolArgs(ArchiverSettings.PackFormat.View(), QwkName, work, reply), &output);
  if (result != 0) {
    std::string why = DescribeToolResult(qwk_tools::ZipProgram, result, output);
    return TResult::Fail(why.back() == '.' ? why + " The message is kept in " + reply +
                                                 " and goes into the packet with the next send."
                                           : why + kept);
  }
  TMemberRecord local, packed;
  if (TResult computed = ComputeFileRecord(reply, &local); !computed) return TResult::Fail(computed.Reason() + kept);
  if (TResult read = ReadMemberRecord(work, reply, &packed); !read)
    return TResult::Fail(std::string(qwk_tools::ZipProgram) + " reported success, but " + read.Reason() + kept);
  if (!(packed == local))
    return TResult::Fail(std::string(qwk_tools::ZipProgram) + " reported success, but the packet records " +
                         packed.Describe() + " for " + reply + ", which has " + local.Describe() + kept);
  if (!FlushPath(work.c_str(), O_RDONLY, TSysCall::Fsync))
    return TResult::Fail(TResult::Errno("cannot flush the new " + packet + " to disk", errno).Reason() + kept);
  if (FaultyRename(work.c_str(), packet.c_str()) != 0)
    return TResult::Fail(TResult::Errno("cannot put the new " + packet + " in place", errno).Reason() + kept);
  // The packet is in place; only its survival of a crash is in doubt.
  if (!FlushPath(DirectoryOf(packet).c_str(), O_RDONLY | O_DIRECTORY, TSysCall::DirFlush))
    *Unconfirmed =
        TResult::Errno("flushing the directory to disk after replacing " + packet + " failed", errno).Reason();
  return TResult::Ok();
}

TResult PackReplyNamed(std::string_view QwkName, const std::string& reply, std::string* Unconfirmed) {
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  std::string packet = PacketName(QwkName);
  if (TResult tool = NeedTool(ArchiverSettings.PkzipPath, qwk_tools::ZipProgram, "pack " + packet); !tool)
    return tool;
  // Said after every failure: the message is safe, and a second send of it would double it.
  const std::string kept = "; the message is kept in " + reply + " and goes into the packet with the next send";
  if (auto zip = ZipLibrary(); !zip) return TResult::Fail(zip.Reason() + kept);
  // A packet that is a symbolic link stays one: its target is updated, in its own
  // directory, where the new packet can be renamed over it.
  const std::string target = LinkTarget(packet);
  const auto scratch = MakeScratchDir("pack", DirectoryOf(target));
  if (!scratch) return TResult::Fail(scratch.Reason() + kept);
  const std::string work = *scratch + "/" + target.substr(target.rfind('/') + 1);
  TResult packed = PackIntoCopy(QwkName, reply, target, work, kept, Unconfirmed);
  RemoveScratchDir(*scratch);
  if (!packed) return TResult::Fail(HideScratchPath(packed.Reason(), *scratch));
  return packed;
}
}  // namespace

TResult PackReply(std::string_view QwkName) {
  std::string unconfirmed;
  return PackReplyNamed(QwkName, LocalReplyName(QwkName), &unconfirmed);
}

TResult OpenReplyPacket(std::string_view QwkName, std::string* Note) {
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  std::string packet = PacketName(QwkName);
  if (TResult tool = NeedTool(ArchiverSettings.PkzipPath, qwk_tools::ZipProgram, "pack " + packet); !tool)
    return tool;
  if (auto zip = ZipLibrary(); !zip) return zip.Status();
  std::string torn;  // a torn end put aside, told before what the unpack tells
  if (auto local = FindEntry(std::string(QwkName) + ".MSG")) {
    auto putAside = PutAsideTornTail(*local);
    if (!putAside) return putAside.Status();
    torn = *putAside;
  }
  auto tell = [&](const std::string& Unpacked) {
    if (Note) *Note = torn.empty() ? Unpacked : Unpacked.empty() ? torn : torn + "\x0D" + Unpacked;
  };
  if (!PacketExists(QwkName)) {
    tell({});
    RemoveLeftScratchDirs();
    return OpenReplyFile(QwkName);
  }
  std::string reply, unpackNote;
  TResult unpacked = UnpackReply(QwkName, &reply, &unpackNote);
  tell(unpackNote);
  if (!unpacked) return unpacked;
  return OpenReplyFileNamed(QwkName, reply);
}

TResult CloseReplyPacket(std::string_view QwkName, TCloseNotes* Notes) {
  TCloseNotes notes;
  if (!Notes) Notes = &notes;
  *Notes = TCloseNotes{};
  std::string reply = ReplyFile.Name;
  if (TResult closed = CloseReplyFile(); !closed) return closed;
  Notes->ReplyConfirmed = true;
  return PackReplyNamed(QwkName, reply, &Notes->Unconfirmed);
}
