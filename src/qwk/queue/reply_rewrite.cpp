/*
 * Removes messages from a queue by writing a new reply file and, where there is a packet, packing
 * it again. RewriteQueue checks the removals against the bytes on disk, copies the kept messages
 * into a scratch directory, has the packet replaced and only then renames the new reply file into
 * place. The offsets noted during the copy are used to update the packet's header member.
 * CloseReplyPacketWithout runs this after closing a newly written reply file; RemoveQueuedMessages
 * runs it alone, under the send lock, and records the result.
 */
#include "qwk/queue/reply_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "base/owned_fd.h"
#include "qwk/files/fault_seam.h"
#include "qwk/files/file_names.h"
#include "qwk/record/headers_dat.h"
#include "qwk/archive/member_record.h"
#include "qwk/archive/pack_record.h"
#include "qwk/record/queue.h"
#include "qwk/files/read_chunks.h"
#include "qwk/record/reply_file.h"
#include "qwk/record/reply_messages.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/files/safe_write.h"
#include "qwk/archive/scratch_dir.h"
#include "qwk/files/send_lock.h"

// Builds the result in memory: block 0, then each message but the one at Index, numbered anew from
// 1. An Index past the end drops nothing.
std::string ReplyWithout(std::string_view Bytes, const std::vector<std::string_view>& Messages, size_t Index) {
  std::string out(Bytes.substr(0, QwkBlockSize));
  uint16_t ordinal = 0;
  for (size_t i = 0; i < Messages.size(); ++i) {
    if (i == Index) continue;
    const size_t at = out.size();
    out.append(Messages[i]);
    ++ordinal;
    // The ordinal goes in low byte first: 300 is stored as 44 and 1.
    out[at + 125] = static_cast<char>(ordinal & 0xFF);
    out[at + 126] = static_cast<char>(ordinal >> 8);
  }
  return out;
}

namespace {
bool Contains(const std::string& Text, const char* Part) { return Text.find(Part) != std::string::npos; }

constexpr size_t CopyPiece = 1 << 20;

// Whether the message at Place of Fd says what Expected does. A message far longer than
// Expected cannot be the same and is not read.
TResultOf<bool> MessageIs(int Fd, const std::string& Name, const TMessagePlace& Place, std::string_view Expected) {
  // For an Expected of 1000 bytes the limit is 2000 + 65536 = 67536, which also bounds the memory
  // taken below.
  if (Place.Size() > 2 * Expected.size() + 64 * 1024) return false;
  std::string bytes(static_cast<size_t>(Place.Size()), '\0');
  size_t got = 0;
  if (int err = ReadFullAt(Fd, bytes.data(), bytes.size(), static_cast<off_t>(Place.Offset()), &got))
    return TResult::Errno("cannot read " + Name, err);
  if (got != bytes.size()) return TResult::Fail("cannot read " + Name + ": it shrank while being read");
  return SameMessage(bytes, Expected);
}

// Writes block 0 and the kept messages of In into the new file Out, each with its new
// ordinal, and flushes it; Moves receives where each header went. Into: the removed message
// whose place the last one takes (none: Places.size()).
TResult CopyKept(int In, const std::string& Name, const std::vector<TMessagePlace>& Places,
                 const std::vector<bool>& Removed, size_t Into, int Out, const std::string& OutName,
                 TOffsetMoves* Moves) {
  std::unique_ptr<char[]> buf(new char[CopyPiece]);
  uint64_t to = 0;
  // Copies a range of In to the running output position, which the calls share, so their order is
  // the order of the new file. Ordinal 0, used for block 0, leaves the bytes as they were.
  auto copy = [&](uint64_t From, uint64_t Size, int Ordinal) -> TResult {
    for (uint64_t done = 0; done < Size;) {
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(CopyPiece, Size - done));
      size_t got = 0;
      if (int err = ReadFullAt(In, buf.get(), piece, static_cast<off_t>(From + done), &got))
        return TResult::Errno("cannot read " + Name, err);
      if (got != piece) return TResult::Fail("cannot read " + Name + ": it shrank while being read");
      // The header lies in the first piece alone; later pieces are text and must not be patched.
      if (done == 0 && Ordinal > 0) {
        buf[125] = static_cast<char>(Ordinal & 0xFF);
        buf[126] = static_cast<char>((Ordinal >> 8) & 0xFF);
      }
      for (size_t w = 0; w < piece;) {
        if (int err = InjectedFault(TSysCall::Write)) return TResult::Errno("cannot write " + OutName, err);
        ssize_t n = pwrite(Out, buf.get() + w, piece - w, static_cast<off_t>(to + w));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return TResult::Errno("cannot write " + OutName, n < 0 ? errno : ENOSPC);
        w += static_cast<size_t>(n);
      }
      to += piece;
      done += piece;
    }
    return TResult::Ok();
  };
  if (TResult first = copy(0, QwkBlockSize, 0); !first) return first;
  int ordinal = 0;
  const size_t last = Places.size() - 1;
  auto keep = [&](size_t I) {
    (*Moves)[Places[I].Offset()] = to;
    return copy(Places[I].Offset(), Places[I].Size(), ++ordinal);
  };
  // With 5 messages and Into 1 (message 2 removed), the new order is 1, 5, 3, 4, numbered 1 to 4.
  // RewriteQueue never passes the last message's own index as Into, so the skip below cannot lose
  // a kept message.
  for (size_t i = 0; i < Places.size(); ++i) {
    if (i == last && Into < Places.size()) continue;  // it went into its place
    if (Removed[i]) {
      (*Moves)[Places[i].Offset()] = RemovedOffset;
      if (i == Into)
        if (TResult copied = keep(last); !copied) return copied;
      continue;
    }
    if (TResult copied = keep(i); !copied) return copied;
  }
  if (FaultyFsync(Out) != 0) return TResult::Errno("cannot flush " + OutName + " to disk", errno);
  return TResult::Ok();
}

// The removals checked against the file: which messages go, or why nothing is changed.
TResultOf<std::vector<bool>> CheckRemovals(int Fd, const std::string& Reply, const std::vector<TMessagePlace>& Places,
                                           const std::vector<TRemoval>& Remove) {
  // Every removal is compared before the new file is written, so one mismatch leaves the queue
  // untouched. A number listed twice just sets the same flag again.
  std::vector<bool> removed(Places.size(), false);
  for (const TRemoval& r : Remove) {
    bool same = r.Number >= 1 && r.Number <= Places.size();
    if (same) {
      auto is = MessageIs(Fd, Reply, Places[r.Number - 1], r.Expected);
      if (!is) return is.Status();
      same = *is;
    }
    if (!same)
      return TResult::Fail("message " + std::to_string(r.Number) + " of " + Reply +
                           " is no longer the one shown (the queue changed meanwhile); nothing was removed");
    removed[r.Number - 1] = true;
  }
  return removed;
}
}  // namespace

TResult RewriteQueue(std::string_view QwkName, const std::vector<TRemoval>& Remove, const std::string& Reply,
                     std::string* Unconfirmed) {
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  std::string unconfirmed;
  if (!Unconfirmed) Unconfirmed = &unconfirmed;
  Unconfirmed->clear();
  const auto packetName = FindEntry(std::string(QwkName) + ".REP");
  const bool packet = packetName.has_value();
  std::string reply = Reply;
  // A Reply given by the caller is used as it stands, even with a packet present; an empty one is
  // looked up.
  if (reply.empty()) {
    if (packet) {
      // The reply file of record comes out of the packet as it does for a send.
      if (ArchiverSettings.PkzipPath.empty())
        return TResult::Fail("zip was not found along PATH at start-up; it is needed to pack " + *packetName +
                             " again");
      if (TResult unpacked = UnpackReply(QwkName, &reply); !unpacked) return unpacked;
    } else if (auto local = FindEntry(std::string(QwkName) + ".MSG")) {
      reply = *local;
    } else {
      return TResult::Fail("nothing is queued: there is no " + UpperAscii(QwkName) + ".REP or " +
                           UpperAscii(QwkName) + ".MSG");
    }
  }
  auto opened = OpenReplyForReading(reply);
  if (!opened) return opened.Status();
  TFd in{*opened};
  std::vector<TMessagePlace> places;
  if (TResult walked = ReadMessagePlaces(in.Fd, reply, &places); !walked) return walked;
  auto removed = CheckRemovals(in.Fd, reply, places, Remove);
  if (!removed) return removed.Status();
  size_t into = places.size();
  // Removing message 2 of 5 gives into 1. Removing the last one, or several at once, leaves into
  // at places.size(), and the others close up in order.
  if (Remove.size() == 1 && Remove[0].TakenByLast && Remove[0].Number < places.size()) into = Remove[0].Number - 1;

  // The new reply file is made where the packet is (its scratch directory serves zip too),
  // or beside the reply file without a packet.
  const std::string replyTarget = LinkTarget(reply);
  const auto scratch = MakeScratchDir("pack", DirectoryOf(packet ? PacketTarget(QwkName) : replyTarget));
  if (!scratch)
    return TResult::Fail("cannot write a new " + reply + ": " + scratch.Reason() + "; nothing was removed");
  // Runs on each return from here on, so the error paths need no cleanup of their own. On success
  // the new reply file has already been renamed out.
  struct TRemove {
    std::string Dir;
    ~TRemove() { RemoveScratchDir(Dir); }
  } cleanup{*scratch};
  const std::string member = reply.substr(reply.rfind('/') + 1);
  const std::string fresh = *scratch + "/" + member;
  TOffsetMoves moves;
  {
    struct stat st{};
    fstat(in.Fd, &st);
    // The new file asks for the old one's permission bits, since it takes its place; O_EXCL
    // refuses a name that already exists.
    TFd out{open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777)};
    if (out.Fd < 0)
      return TResult::Fail(TResult::Errno("cannot write a new " + reply, errno).Reason() + "; nothing was removed");
    if (TResult copied = CopyKept(in.Fd, reply, places, *removed, into, out.Fd, reply, &moves); !copied)
      return TResult::Fail(HideScratchPath(copied.Reason(), *scratch) + "; nothing was removed");
    // Closed by hand because a close can report a failed write; Fd becomes -1 on both ways so that
    // it is not closed again.
    if (FaultyClose(out.Fd) != 0) {
      out.Fd = -1;
      return TResult::Fail(TResult::Errno("cannot write " + reply, errno).Reason() + "; nothing was removed");
    }
    out.Fd = -1;
  }
  if (packet) {
    std::vector<std::string> extra;
    auto headers = ReadSmallMember(*packetName, HeadersDatName, 64 << 20);
    if (!headers) return TResult::Fail(headers.Reason() + "; nothing was removed");
    if (headers->Found) {
      // The name becomes a path in the scratch directory and is handed to the packing, so a slash
      // would lead into a subdirectory and a leading dash could read as an option.
      if (headers->Spelling.find('/') != std::string::npos || headers->Spelling[0] == '-')
        return TResult::Fail(*packetName + " holds " + headers->Spelling + ", which cannot be updated; nothing was removed");
      // The kept messages may have new offsets, so the sections go through moves before packing;
      // otherwise they would describe the old positions.
      if (TResult written = CreateFileSafely(*scratch + "/" + headers->Spelling,
                                             MoveHeaderSections(headers->Bytes, moves));
          !written)
        return TResult::Fail(HideScratchPath(written.Reason(), *scratch) + "; nothing was removed");
      extra.push_back(headers->Spelling);
    }
    if (TResult packed = PackReplacement(QwkName, *scratch, member, extra, "; nothing was removed", Unconfirmed);
        !packed)
      return packed;
  }
  // The packet holds the new reply file: now the reply file itself.
  if (FaultyRename(fresh.c_str(), replyTarget.c_str()) != 0) {
    const TResult failed = TResult::Errno("cannot put the new " + reply + " in place", errno);
    // Without a packet nothing has changed yet. With one, the packet is already replaced, so the
    // text must not claim that nothing was removed.
    if (!packet) return TResult::Fail(failed.Reason() + "; nothing was removed");
    return TResult::Fail(failed.Reason() + ". " + *packetName + " no longer holds the message, but " + reply +
                         " still does; the next send puts " + reply + " right (keeping the old one aside)");
  }
  // The rename has happened, so a failed flush is a note and not an error; an earlier note from
  // the packing is kept instead.
  if (FaultyFlush(DirectoryOf(replyTarget).c_str(), true) != 0 && Unconfirmed->empty())
    *Unconfirmed = TResult::Errno("flushing the directory to disk after replacing " + reply + " failed", errno).Reason();
  return TResult::Ok();
}

TResult CloseReplyPacketWithout(std::string_view QwkName, const std::vector<TRemoval>& Remove, TCloseNotes* Notes) {
  TCloseNotes notes;
  if (!Notes) Notes = &notes;
  *Notes = TCloseNotes{};
  const std::string reply = ReplyFile.Name;
  if (TResult closed = CloseReplyFile(); !closed) return closed;
  Notes->ReplyConfirmed = true;
  if (!FindEntry(std::string(QwkName) + ".REP")) {
    // With no packet the removals are made in the reply file first, and packing follows.
    if (!Remove.empty())
      if (TResult rewritten = RewriteQueue(QwkName, Remove, reply); !rewritten) return rewritten;
    return PackReply(QwkName);
  }
  // Called even with nothing to remove, since this is what brings the new message into the packet.
  // Passing reply matters: an empty name would take the packet's copy instead of the file just
  // closed.
  TResult rewritten = RewriteQueue(QwkName, Remove, reply, &Notes->Unconfirmed);
  // Matches on the text of the reasons given above, so rewording them changes this branch. A
  // failure of the last rename lacks the phrase and is returned unchanged, as the packet then
  // holds the new reply file already.
  if (rewritten || !Contains(rewritten.Reason(), "nothing was removed")) return rewritten;
  return TResult::Fail(rewritten.Reason() + "; the new message is kept in " + reply +
                       " and goes into the packet with the next send");
}

TResult RemoveQueuedMessages(std::string_view QwkName, const std::vector<TRemoval>& Remove, std::string* Unconfirmed) {
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  // Not while another copy sends in the directory.
  auto lock = TakeSendLock({});
  if (!lock) return lock.Status();
  // The empty name makes RewriteQueue find the queue itself; lock stays in scope to the end, so
  // the record is made under it too.
  TResult rewritten = RewriteQueue(QwkName, Remove, {}, Unconfirmed);
  // A send records what it packed after its close; a removal alone does so here.
  if (rewritten)
    if (auto reply = FindEntry(std::string(QwkName) + ".MSG")) RecordPackedReply(QwkName, *reply);
  return rewritten;
}

TResult RemoveQueuedMessage(std::string_view QwkName, uint32_t Number, std::string_view Expected,
                            std::string* Unconfirmed) {
  return RemoveQueuedMessages(QwkName, {{Number, std::string(Expected)}}, Unconfirmed);
}
