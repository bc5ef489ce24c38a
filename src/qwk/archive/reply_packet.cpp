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
#include "qwk/archive/reply_packet.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "base/owned_fd.h"
#include "qwk/files/fault_seam.h"
#include "qwk/files/file_names.h"
#include "qwk/record/format_str.h"
#include "qwk/archive/member_record.h"
#include "qwk/archive/pack_record.h"
#include "qwk/tools/program_lookup.h"
#include "qwk/record/queue.h"
#include "qwk/files/read_chunks.h"
#include "qwk/record/reply_file.h"
#include "qwk/record/reply_messages.h"
#include "qwk/tools/run_tool.h"
#include "qwk/files/safe_write.h"
#include "qwk/files/packet_dir.h"
#include "qwk/archive/scratch_dir.h"
#include "qwk/tools/tool_names.h"
#include "qwk/record/torn_tail.h"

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

// A reply file open for reading, with where its messages lie.
struct TReplyWalk {
  std::string Name;
  TFd File;
  std::vector<TMessagePlace> Places;
  void Close() { File.Close(); }
  // Shown: the name failures give (the file's own when empty).
  TResult Open(const std::string& FileName, const std::string& Shown = {}) {
    Name = Shown.empty() ? FileName : Shown;
    auto opened = OpenReplyForReading(FileName);
    if (!opened) return opened.Status();
    File.Fd = *opened;
    return ReadMessagePlaces(File.Fd, Name, &Places);
  }
  // Message Index (from 0), header and text blocks; empty when it cannot be read.
  std::string Message(size_t Index) const {
    if (Index >= Places.size()) return {};
    std::string bytes(static_cast<size_t>(Places[Index].Size()), '\0');
    size_t got = 0;
    if (ReadFullAt(File.Fd, bytes.data(), bytes.size(), static_cast<off_t>(Places[Index].Offset()), &got) ||
        got != bytes.size())
      return {};
    return bytes;
  }
};

// "#2 (conference 90: "first line")" for message Index (from 0) of Walk, or "no message #2".
std::string DescribeMessage(const TReplyWalk& Walk, size_t Index) {
  const std::string number = '#' + std::to_string(Index + 1);
  const std::string bytes = Walk.Message(Index);
  if (bytes.size() < QwkBlockSize) return "no message " + number;
  std::string_view m = bytes;
  const unsigned conference = static_cast<uint8_t>(m[123]) | static_cast<uint8_t>(m[124]) << 8;
  std::string_view text = m.substr(QwkBlockSize);
  text = text.substr(0, std::min(text.find('\xE3'), size_t{60}));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  std::string line;
  for (char c : text) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return number + " (conference " + std::to_string(conference) + ": \"" + line + "\")";
}

// The index of the first message of A not the same as B's at that index (or the shorter
// one's count), reading one message of each at a time.
size_t FirstDifference(const TReplyWalk& A, const TReplyWalk& B) {
  const size_t n = std::min(A.Places.size(), B.Places.size());
  for (size_t i = 0; i < n; ++i)
    if (!SameMessage(A.Message(i), B.Message(i))) return i;
  return n;
}

// Whether the messages of A from From on are all in B, in order (among others).
bool TailIsInOrderIn(const TReplyWalk& A, size_t From, const TReplyWalk& B) {
  size_t j = 0;
  for (size_t i = From; i < A.Places.size(); ++i) {
    const std::string m = A.Message(i);
    while (j < B.Places.size() && !SameMessage(m, B.Message(j))) ++j;
    if (j == B.Places.size()) return false;
    ++j;
  }
  return true;
}

// Neither file holds all of the other's messages: which message differs on each side, and
// which file to move away to keep which messages.
TResult Disagreement(const TReplyWalk& Ours, const std::string& Packet, const TReplyWalk& Theirs) {
  const std::string& Local = Ours.Name;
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
TResult PutPacketCopy(const std::string& Extracted, const std::string& Local, const std::string& Member,
                      bool MemberFree, std::string* ReplyName) {
  if (IsSymbolicLink(Local)) {
    if (TResult written = ReplaceFileWithCopy(Local, Extracted); !written) return written;
    *ReplyName = Local;
    return TResult::Ok();
  }
  std::string target = MemberFree ? Member : Local;
  if (TResult moved = RenameOrFail(Extracted, target); !moved) return moved;
  if (target != Local) unlink(Local.c_str());  // its messages are all in the packet's copy
  *ReplyName = target;
  return TResult::Ok();
}

// The local file kept under a free backup name: renamed, a link as a link, so that what it
// names (another file of the user's) is never written. The backup's name, or why not.
TResultOf<std::string> KeepLocalAside(const std::string& Local) {
  const std::string backup = FreeBackupName(Local);
  TResult kept = MoveAside(Local, backup);
  if (!kept) return kept;
  return backup;
}

// Keeps one copy, as the comment at the top says. Extracted is the packet's copy inside the
// scratch directory, Member its spelling. The files are compared one message at a time.
TResult ChooseReplyCopy(std::string_view QwkName, const std::string& Extracted, const std::string& Member,
                        const std::string& Packet, std::string* ReplyName, std::string* Note) {
  std::string wanted = std::string(QwkName) + ".MSG";
  auto local = FindEntry(wanted);
  if (!local) {
    if (TResult moved = RenameOrFail(Extracted, Member); !moved) return moved;
    *ReplyName = Member;
    return TResult::Ok();
  }
  struct stat st;
  if (stat(local->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return TResult::Fail(*local + " is not a regular file");
  TReplyWalk theirs, ours;
  if (TResult split = theirs.Open(Extracted, "the copy in " + Packet); !split)
    return TResult::Fail(split.Reason() + "; " + *local + " and " + Packet + " are left as they are");
  // Where a local spelling differs from the member's and the member's name is free, the
  // file moves to the member's spelling.
  bool memberFree = *local == Member || !EntryExists(Member);
  if (TResult split = ours.Open(*local); !split) {
    // A damaged local file beside a sound packet: the packet's copy is the reply file of
    // record; the damaged one is kept under a backup name, never overwritten.
    auto kept = KeepLocalAside(*local);
    if (!kept) return TResult::Fail(split.Reason() + ", and it could not be kept aside: " + kept.Reason());
    if (TResult put = PutPacketCopy(Extracted, *local, Member, true, ReplyName); !put) return put;
    if (Note)
      *Note = split.Reason() + ". It is kept as " + *kept + ", and the copy in " + Packet + " took its place.";
    return TResult::Ok();
  }
  const size_t at = FirstDifference(ours, theirs);
  if (at == ours.Places.size()) return PutPacketCopy(Extracted, *local, Member, memberFree, ReplyName);
  if (at == theirs.Places.size()) {
    *ReplyName = *local;
    if (memberFree && *local != Member && rename(local->c_str(), Member.c_str()) == 0) *ReplyName = Member;
    return TResult::Ok();
  }
  // Neither holds the other. When every message of the local file that no packet of ours
  // took is in the packet's copy, the local file is an older state of what the packet now
  // holds (a removal or a Replace ended between putting the packet in place and the reply
  // file): the packet's copy takes its place and the old file is kept aside.
  if (auto state = ReadPackState(QwkName); state && state->Known && TailIsInOrderIn(ours, state->Packed, theirs)) {
    ours.Close();
    auto kept = KeepLocalAside(*local);
    if (!kept) return TResult::Fail(*local + " holds an older copy of " + Packet + "'s messages, and it could not be kept aside: " + kept.Reason());
    if (TResult put = PutPacketCopy(Extracted, *local, Member, true, ReplyName); !put) return put;
    if (Note)
      *Note = *local + " held an older copy of the messages in " + Packet +
              " (a removal or a Replace was interrupted). It is kept as " + *kept + ", and the copy in " + Packet +
              " took its place.";
    return TResult::Ok();
  }
  return Disagreement(ours, Packet, theirs);
}
// Whether unzip's file has the size and CRC-32 that the packet's directory Entries record
// for the member.
TResult ExtractedAsRecorded(const std::string& extracted, const std::vector<TZipEntry>& Entries,
                            const std::string& packet, const std::string& member) {
  TMemberRecord recorded;
  if (TResult read = ReadMemberRecord(Entries, packet, member, &recorded); !read)
    return TResult::Fail(std::string(qwk_tools::UnzipProgram) + " reported success, but " + read.Reason());
  TMemberRecord got;
  if (TResult computed = ComputeFileRecord(extracted, &got); !computed)
    return TResult::Fail("cannot read the unpacked " + member);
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
bool LocalFileIsThePacketCopy(std::string_view QwkName, const std::vector<TZipEntry>& Entries,
                              std::string* ReplyName) {
  auto local = FindEntry(std::string(QwkName) + ".MSG");
  struct stat st;
  if (!local || lstat(local->c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
  std::string member;
  TMemberRecord recorded, got;
  if (!FindMemberNoCase(Entries, std::string(QwkName) + ".MSG", &member, &recorded)) return false;
  if (recorded.Size != static_cast<uint64_t>(st.st_size)) return false;
  if (!ComputeFileRecord(*local, &got) || !(got == recorded)) return false;
  TReplyWalk walk;
  if (!walk.Open(*local)) return false;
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

  const std::string wanted = std::string(QwkName) + ".MSG";
  // The packet's directory, read once for all the checks below and the one after unzip.
  std::vector<TZipEntry> entries;
  if (TResult read = ReadZipDirectory(packet, &entries); !read) {
    if (TResult plain = CheckMemberIsPlain(packet, wanted); !plain) return plain;  // a file of another kind
    return TResult::Fail(read.Reason() + "; nothing was written");
  }
  if (TResult plain = CheckMemberIsPlain(entries, packet, wanted); !plain) return plain;
  // The same rule as the listing's: one reply file in a packet, and no larger than a reply
  // file can be, told from the archive's directory before anything is taken out.
  if (auto one = FindReplyMember(entries, packet); !one) return TResult::Fail(one.Reason() + "; nothing was written");
  {
    std::string member;
    TMemberRecord recorded;
    if (FindMemberNoCase(entries, wanted, &member, &recorded) &&
        recorded.Size > MaxReplyFileSize)
      return TResult::Fail(member + " in " + packet + " is " + std::to_string(recorded.Size) +
                           " bytes long, more than a reply file can be (" + std::to_string(MaxReplyFileSize) +
                           " bytes); " + packet + " is refused and left as it is, and nothing was written");
  }
  RemoveLeftScratchDirs();
  std::string reply;
  if (LocalFileIsThePacketCopy(QwkName, entries, &reply)) {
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
    std::string spelling = member->substr(scratch.size() + 1);
    if (TResult plain = CheckUnpackedIsPlain(*member, spelling, packet); !plain)
      ok = plain;
    else if (ok = ExtractedAsRecorded(*member, entries, packet, spelling); ok)
      ok = ChooseReplyCopy(QwkName, *member, spelling, packet, &reply, Note);
  }
  RemoveScratchDir(scratch);
  if (!ok) ok = TResult::Fail(HideScratchPath(ok.Reason(), scratch));
  if (ok && ReplyName) *ReplyName = reply;
  return ok;
}

namespace {
// A copy of the packet in the scratch directory, for zip to update.
TResult CopyPacket(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
  if (err == ENOSYS || err == EXDEV || err == EINVAL) {  // no in-kernel copy here: by hand, in pieces
    err = 0;
    std::unique_ptr<char[]> buf(new char[1 << 16]);
    for (off_t at = 0; !err && at < st.st_size;) {
      size_t got = 0;
      const size_t want = static_cast<size_t>(std::min<off_t>(1 << 16, st.st_size - at));
      if ((err = ReadFullAt(in, buf.get(), want, at, &got))) break;
      if (got == 0) break;
      for (size_t done = 0; !err && done < got;) {
        ssize_t n = pwrite(out, buf.get() + done, got - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : EIO;
        else done += static_cast<size_t>(n);
      }
      at += static_cast<off_t>(got);
    }
  }
  close(in);
  if (FaultyClose(out) != 0 && !err) err = errno;
  if (err) return TResult::Errno("cannot copy " + from, err);
  return TResult::Ok();
}

// Runs zip on a copy of the packet and checks what it made, then puts it in place. The
// steps' failures, with how the message is kept appended by the caller. Once the packet is
// in place the send is done: a failed flush of the directory after that is no failure but
// goes into *Unconfirmed. With a WorkDir, zip runs there, on the reply file and the Extra
// members named as files in it, and work is a file in it too.
TResult PackIntoCopy(std::string_view QwkName, const std::string& reply, const std::string& packet,
                     const std::string& work, const std::string& kept, std::string* Unconfirmed,
                     const std::string& WorkDir = {}, const std::vector<std::string>& Extra = {}) {
  if (FileExists(packet))
    if (TResult copied = CopyPacket(packet, work); !copied) return TResult::Fail(copied.Reason() + kept);
  TToolOutput output;
  const std::string packetArg = WorkDir.empty() ? work : work.substr(work.rfind('/') + 1);
  std::vector<std::string> args = ToolArgs(ArchiverSettings.PackFormat.View(), QwkName, packetArg, reply);
  args.insert(args.end(), Extra.begin(), Extra.end());
  int result = RunToolArgsIn(WorkDir, ArchiverSettings.PkzipPath, args, &output);
  if (result != 0) {
    std::string why = DescribeToolResult(qwk_tools::ZipProgram, result, output);
    if (!WorkDir.empty()) return TResult::Fail(why + kept);
    return TResult::Fail(why.back() == '.' ? why + " The message is kept in " + reply +
                                                 " and goes into the packet with the next send."
                                           : why + kept);
  }
  TMemberRecord local, packed;
  const std::string replyPath = WorkDir.empty() ? reply : WorkDir + "/" + reply;
  if (TResult computed = ComputeFileRecord(replyPath, &local); !computed)
    return TResult::Fail(computed.Reason() + kept);
  if (TResult read = ReadMemberRecord(work, reply, &packed); !read)
    return TResult::Fail(std::string(qwk_tools::ZipProgram) + " reported success, but " + read.Reason() + kept);
  if (!(packed == local))
    return TResult::Fail(std::string(qwk_tools::ZipProgram) + " reported success, but the packet records " +
                         packed.Describe() + " for " + reply + ", which has " + local.Describe() + kept);
  if (FaultyFlush(work.c_str(), false) != 0)
    return TResult::Fail(TResult::Errno("cannot flush the new " + packet + " to disk", errno).Reason() + kept);
  if (FaultyRename(work.c_str(), packet.c_str()) != 0)
    return TResult::Fail(TResult::Errno("cannot put the new " + packet + " in place", errno).Reason() + kept);
  // The packet is in place; only its survival of a crash is in doubt.
  if (FaultyFlush(DirectoryOf(packet).c_str(), true) != 0)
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

std::string PacketTarget(std::string_view QwkName) { return LinkTarget(PacketName(QwkName)); }

TResult PackReplacement(std::string_view QwkName, const std::string& Scratch, const std::string& Member,
                        const std::vector<std::string>& Extra, const std::string& Kept, std::string* Unconfirmed) {
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  const std::string packet = PacketName(QwkName);
  if (TResult tool = NeedTool(ArchiverSettings.PkzipPath, qwk_tools::ZipProgram, "pack " + packet); !tool)
    return TResult::Fail(tool.Reason() + Kept);
  const std::string target = LinkTarget(packet);
  const std::string work = Scratch + "/" + target.substr(target.rfind('/') + 1);
  TResult packed = PackIntoCopy(QwkName, Member, target, work, Kept, Unconfirmed, Scratch, Extra);
  if (!packed) return TResult::Fail(HideScratchPath(packed.Reason(), Scratch));
  return packed;
}

TResult PackReply(std::string_view QwkName) {
  std::string unconfirmed;
  return PackReplyNamed(QwkName, LocalReplyName(QwkName), &unconfirmed);
}

TResult OpenReplyPacket(std::string_view QwkName, std::string* Note) {
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  std::string packet = PacketName(QwkName);
  if (TResult tool = NeedTool(ArchiverSettings.PkzipPath, qwk_tools::ZipProgram, "pack " + packet); !tool)
    return tool;
  // A FIFO or a device under either name would make a read wait for ever.
  auto notPlain = [](const std::string& Found, const struct stat& St) {
    return TResult::Fail(Found + (S_ISDIR(St.st_mode) ? " is a directory" : " is not a regular file") +
                         "; it is left as it is, and nothing was written");
  };
  if (auto found = FindEntry(std::string(QwkName) + ".REP")) {
    struct stat st;
    if (stat(found->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return notPlain(*found, st);
  }
  std::string torn;  // a short file or a torn end put aside, told before what the unpack tells
  if (auto local = FindEntry(std::string(QwkName) + ".MSG")) {
    struct stat st;
    const bool there = stat(local->c_str(), &st) == 0;
    if (there && !S_ISREG(st.st_mode)) return notPlain(*local, st);
    // Shorter than block 0 yet not empty: no reply file (a note, a link to one), which a new
    // block 0 would overwrite. It is kept aside (a link as a link, what it names untouched).
    if (there && st.st_size > 0 && st.st_size < static_cast<off_t>(QwkBlockSize)) {
      const std::string backup = FreeBackupName(*local);
      if (TResult kept = MoveAside(*local, backup); !kept)
        return TResult::Fail(*local + " is too short to be a reply file, and it could not be kept aside: " +
                             kept.Reason() + "; nothing was written");
      torn = *local + " held " + std::to_string(st.st_size) + " bytes, too few for a reply file; it is kept as " +
             backup + ".";
    } else {
      auto putAside = PutAsideTornTail(*local);
      if (!putAside) return putAside.Status();
      torn = *putAside;
    }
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
