#include "qwk/record/reply_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "qwk/files/fault_seam.h"
#include "qwk/files/file_names.h"
#include "qwk/files/read_chunks.h"
#include "qwk/record/reply_messages.h"

TReplyFile ReplyFile;
uint32_t MessageCounter = 0;
uint16_t BodyBlocks = 0;

namespace {
TReplyWriteFn WriteFn = &pwrite;
TReplyFsyncFn FsyncFn = &fsync;

// Returns 0 or the errno of the failure; a write that makes no progress counts as ENOSPC.
int WriteAll(int fd, const char* data, size_t size, off_t offset, TReplyWriteFn fn) {
  while (size > 0) {
    if (int err = InjectedFault(TSysCall::Write)) return err;
    ssize_t r = fn(fd, data, size, offset);
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (r == 0) return ENOSPC;
    data += r;
    size -= static_cast<size_t>(r);
    offset += r;
  }
  return 0;
}


// Puts the file back as it was at the opening and flushes it. Returns an empty text or the
// reason why that did not work.
std::string Restore(TReplyFile& f) {
  if (f.CreatedNew) {
    if (unlink(f.Name.c_str()) != 0 && errno != ENOENT)
      return std::string("could not remove it: ") + std::strerror(errno);
    return {};
  }
  int fd = f.Fd;
  bool own = false;
  if (fd < 0) {
    fd = open(f.Name.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return std::string("could not put it back: ") + std::strerror(errno);
    own = true;
  }
  std::string problem;
  // Overwrite in place first (no new space needed), then cut to the old size.
  if (int err = WriteAll(fd, f.RestoreTail.data(), f.RestoreTail.size(), f.RestoreOffset, &pwrite))
    problem = std::string("could not put it back: ") + std::strerror(err);
  else if (FaultyFtruncate(fd, f.RestoreSize) != 0)
    problem = std::string("could not cut it back: ") + std::strerror(errno);
  else if (FaultyFsync(fd) != 0)
    problem = std::string("it was put back as it was, but flushing that to disk failed too: ") + std::strerror(errno);
  if (own) close(fd);
  return problem;
}

// Marks the file failed, puts it back, and keeps the reason for CloseReplyFile.
TResult Fail(const std::string& what, int err) {
  ReplyFile.Failed = true;
  std::string reason = what + ": " + (err == ENOSPC ? "No space left on device" : std::strerror(err));
  std::string problem = Restore(ReplyFile);
  if (!problem.empty()) reason += "; " + problem;
  ReplyFile.FailReason = reason;
  return TResult::Fail(reason);
}

// The message is whole in the file; the restore point stays at the opening until the close.
void Commit() { ReplyFile.PendingBodyBytes = 0; }

TResult NotOpen() { return TResult::Fail("no reply file is open"); }

void Abandon() {
  if (ReplyFile.Fd >= 0) close(ReplyFile.Fd);
  ReplyFile = TReplyFile{};
}

}  // namespace

void SetReplyWriteFunction(TReplyWriteFn Fn) { WriteFn = Fn ? Fn : &pwrite; }
void SetReplyFsyncFunction(TReplyFsyncFn Fn) { FsyncFn = Fn ? Fn : &fsync; }

TResult OpenReplyFile(std::string_view QwkName) {
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  std::string wanted = std::string(QwkName) + ".MSG";
  auto found = FindEntry(wanted);
  return OpenReplyFileNamed(QwkName, found ? *found : UpperAscii(wanted));
}

TResult OpenReplyFileNamed(std::string_view QwkName, const std::string& FileName) {
  if (TResult name = CheckQwkName(QwkName); !name) return name;
  if (ReplyFile.IsOpen()) return TResult::Fail("the reply file " + ReplyFile.Name + " is still open");
  ReplyFile = TReplyFile{};
  ReplyFile.Name = FileName;
  const std::string& name = ReplyFile.Name;

  struct stat st;
  bool exists = stat(name.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    TResult failed = TResult::Fail(name + (S_ISDIR(st.st_mode) ? " is a directory" : " is not a regular file"));
    ReplyFile = TReplyFile{};
    return failed;
  }

  if (!exists || st.st_size < static_cast<off_t>(QwkBlockSize)) {
    // Missing or shorter than one block: (re)create with the packet header block. An old
    // short file's bytes are kept so that a failure can put them back.
    int fd = exists ? open(name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)
                    : open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      TResult failed = TResult::Errno("cannot " + std::string(exists ? "open " : "create ") + name, errno);
      ReplyFile = TReplyFile{};
      return failed;
    }
    ReplyFile.Fd = fd;
    ReplyFile.CreatedNew = !exists;
    if (exists) {
      char old[QwkBlockSize];
      size_t got = 0;
      if (int err = ReadFullAt(fd, old, sizeof old, 0, &got)) {
        TResult failed = TResult::Errno("cannot read " + name, err);
        Abandon();
        return failed;
      }
      ReplyFile.RestoreTail.assign(old, got);
      ReplyFile.RestoreSize = static_cast<off_t>(got);
      if (FaultyFtruncate(fd, 0) != 0) {
        TResult failed = TResult::Errno("cannot write " + name, errno);
        Abandon();
        return failed;
      }
    }
    char block[QwkBlockSize];
    std::memset(block, ' ', sizeof block);
    const std::string id = UpperAscii(QwkName);  // board ids are upper case
    std::memcpy(block, id.data(), id.size());
    if (int err = WriteAll(fd, block, sizeof block, 0, WriteFn)) {
      TResult failed = Fail("cannot write " + name, err);
      Abandon();
      return failed;
    }
    ReplyFile.Position = QwkBlockSize;
    MessageCounter = 0;
    return TResult::Ok();
  }

  int fd = open(name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    TResult failed = TResult::Errno("cannot open " + name, errno);
    ReplyFile = TReplyFile{};
    return failed;
  }
  ReplyFile.Fd = fd;
  TResult seek = SeekReplyEnd();
  if (!seek) Abandon();
  return seek;
}

TResult SeekReplyEnd() {
  if (!ReplyFile.IsOpen()) return NotOpen();
  const std::string& name = ReplyFile.Name;
  struct stat st;
  if (fstat(ReplyFile.Fd, &st) != 0) return TResult::Errno("cannot read " + name, errno);
  const off_t wholeBlocks = st.st_size / QwkBlockSize;
  off_t block = 1;
  uint32_t messages = 0;
  // Headers are read through a window of the file: one read serves the many headers of
  // short messages.
  constexpr size_t WindowSize = 64 * 1024;
  std::unique_ptr<char[]> window(new char[WindowSize]);
  off_t windowStart = 0;
  size_t windowFill = 0;
  while (block < wholeBlocks) {
    const off_t at = block * QwkBlockSize;
    if (at < windowStart || at + static_cast<off_t>(QwkBlockSize) > windowStart + static_cast<off_t>(windowFill)) {
      const size_t want = static_cast<size_t>(std::min<off_t>(WindowSize, wholeBlocks * QwkBlockSize - at));
      size_t got = 0;
      if (int err = ReadFullAt(ReplyFile.Fd, window.get(), want, at, &got))
        return TResult::Errno("cannot read " + name, err);
      if (got < QwkBlockSize) return TResult::Fail("cannot read " + name + ": it shrank while being read");
      windowStart = at;
      windowFill = got;
    }
    const char* header = window.get() + (at - windowStart);
    ++messages;
    long count = ReadBlockCount(header);
    if (count <= 0 || block + count > wholeBlocks) return DamagedBlockCount(name, messages, block, header, wholeBlocks);
    block += count;
  }
  ReplyFile.Position = block * QwkBlockSize;
  // The part-block at the end (if any) is overwritten by the next header; keep it for a
  // failure to put back.
  ReplyFile.RestoreOffset = ReplyFile.Position;
  ReplyFile.RestoreSize = st.st_size;
  ReplyFile.RestoreTail.clear();
  if (st.st_size > ReplyFile.Position) {
    size_t tailSize = static_cast<size_t>(st.st_size - ReplyFile.Position);
    ReplyFile.RestoreTail.resize(tailSize);
    size_t got = 0;
    if (int err = ReadFullAt(ReplyFile.Fd, ReplyFile.RestoreTail.data(), tailSize, ReplyFile.Position, &got))
      return TResult::Errno("cannot read " + name, err);
    ReplyFile.RestoreTail.resize(got);
  }
  MessageCounter = messages;
  return TResult::Ok();
}

void PutText(char* Block, unsigned Offset, unsigned Width, std::string_view Text) {
  std::memset(Block + Offset, ' ', Width);
  std::memcpy(Block + Offset, Text.data(), std::min<size_t>(Text.size(), Width));
}

void PutNumber(char* Block, unsigned Offset, unsigned Width, uint32_t Value) {
  PutText(Block, Offset, Width, std::to_string(Value));
}

void BuildMsgHeader(char* Block, std::string_view To, std::string_view From, std::string_view Subject,
                    std::string_view Status, uint16_t BodyLength, uint16_t ConfNumber, std::string_view Date,
                    std::string_view Time, std::string_view Password, uint16_t Reference, bool Inactive,
                    bool NetTagged, uint16_t LogicalNumber) {
  std::memset(Block, ' ', QwkBlockSize);
  PutText(Block, 0, 1, Status);
  PutNumber(Block, 1, 7, ConfNumber);
  PutText(Block, 8, 8, Date);
  PutText(Block, 16, 5, Time);
  PutText(Block, 21, 25, To);
  PutText(Block, 46, 25, From);
  PutText(Block, 71, 25, Subject);
  PutText(Block, 96, 12, Password);
  PutNumber(Block, 108, 8, Reference);
  PutNumber(Block, 116, 6, (BodyLength + 127u) / 128u + 1u);
  Block[122] = static_cast<char>(Inactive ? 0xE2 : 0xE1);
  Block[123] = static_cast<char>(ConfNumber & 0xFF);
  Block[124] = static_cast<char>(ConfNumber >> 8);
  Block[125] = static_cast<char>(LogicalNumber & 0xFF);
  Block[126] = static_cast<char>(LogicalNumber >> 8);
  Block[127] = NetTagged ? '*' : ' ';
}

namespace {
TResult NotWritable() {
  if (!ReplyFile.IsOpen()) return NotOpen();
  return TResult::Fail(ReplyFile.FailReason);
}
}  // namespace

TResultOf<uint16_t> WriteMsgHeader(std::string_view To, std::string_view From, std::string_view Subject,
                                   std::string_view Status, uint16_t BodyLength, uint16_t ConfNumber,
                                   std::string_view Date, std::string_view Time, std::string_view Password,
                                   uint16_t Reference, bool Inactive, bool NetTagged) {
  if (!ReplyFile.IsOpen() || ReplyFile.Failed) return NotWritable();
  if (ReplyFile.PendingBodyBytes > 0)
    return Fail("cannot write " + ReplyFile.Name + ": the previous message has no body", EINVAL);
  if (BodyLength > QwkMaxBodyLength) {
    ReplyFile.Failed = true;
    ReplyFile.FailReason = "the message is too long: " + std::to_string(BodyLength) + " bytes, at most " +
                           std::to_string(QwkMaxBodyLength);
    return TResult::Fail(ReplyFile.FailReason);
  }
  ++MessageCounter;
  BodyBlocks = static_cast<uint16_t>((BodyLength + 127u) / 128u);
  BuildMsgHeader(ReplyFile.PendingHeader, To, From, Subject, Status, BodyLength, ConfNumber, Date, Time, Password,
                 Reference, Inactive, NetTagged, static_cast<uint16_t>(MessageCounter));
  ReplyFile.PendingBodyBytes = BodyBlocks * QwkBlockSize;
  if (ReplyFile.PendingBodyBytes > 0) return uint16_t{QwkBlockSize};  // written with the body
  if (int err = WriteAll(ReplyFile.Fd, ReplyFile.PendingHeader, QwkBlockSize, ReplyFile.Position, WriteFn))
    return Fail("cannot write " + ReplyFile.Name, err);
  ReplyFile.Position += QwkBlockSize;
  Commit();
  return uint16_t{QwkBlockSize};
}

TResultOf<uint16_t> WriteMsgBody(const char* Body, uint16_t /*BodyLength*/) {
  if (!ReplyFile.IsOpen() || ReplyFile.Failed) return NotWritable();
  const uint32_t size = ReplyFile.PendingBodyBytes;
  if (size == 0) return uint16_t{0};
  // Header and body in one write, header first: a kill in the middle leaves the header with
  // part of its body, a tail PutAsideTornTail recognises, never a body without its header.
  std::unique_ptr<char[]> message(new (std::nothrow) char[QwkBlockSize + size]);
  if (!message) return Fail("cannot write " + ReplyFile.Name, ENOMEM);
  std::memcpy(message.get(), ReplyFile.PendingHeader, QwkBlockSize);
  std::memcpy(message.get() + QwkBlockSize, Body, size);
  if (int err = WriteAll(ReplyFile.Fd, message.get(), QwkBlockSize + size, ReplyFile.Position, WriteFn))
    return Fail("cannot write " + ReplyFile.Name, err);
  ReplyFile.Position += QwkBlockSize + size;
  Commit();
  return static_cast<uint16_t>(size);
}

TResult CloseReplyFile() {
  if (!ReplyFile.IsOpen()) return NotOpen();
  TResult result = ReplyFile.Failed ? TResult::Fail(ReplyFile.FailReason) : TResult::Ok();
  if (result && ReplyFile.PendingBodyBytes > 0)
    result = Fail("cannot write " + ReplyFile.Name + ": the message has no body", EINVAL);
  // On disk before it is packed: a message confirmed as sent survives a crash. Until the
  // flush and the close have both succeeded nothing is confirmed, so their failure puts the
  // file back as it was at the opening, like a failed write.
  if (result && (InjectedFault(TSysCall::Fsync) || FsyncFn(ReplyFile.Fd) != 0)) {
    int err = errno;
    result = Fail("cannot write " + ReplyFile.Name + " (on flushing it to disk)", err);
  }
  int fd = ReplyFile.Fd;
  ReplyFile.Fd = -1;
  if (FaultyClose(fd) != 0 && result) {
    int err = errno;
    result = Fail("cannot write " + ReplyFile.Name + " (on closing it)", err);
  }
  ReplyFile = TReplyFile{};
  return result;
}
