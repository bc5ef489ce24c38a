/*
 * Reads the messages of a QWK reply file, whole into memory or one by one through a window, and
 * finds names for backups and moves files to them. The layout is 128-byte blocks: block 0 first,
 * then for each message a header block and its text blocks, with the header's count leading to the
 * next message. The walk checks every count before it visits the first message, so a damaged file
 * is refused before the visitor sees any of it. Low-level readers report through errno, where 0
 * means the file ended early.
 */
#include "qwk/record/queue.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>

#include "base/owned_fd.h"
#include "qwk/files/file_names.h"
#include "qwk/files/read_chunks.h"
#include "qwk/record/reply_file.h"
#include "qwk/record/reply_messages.h"

uint16_t TQueuedMessage::Conference() const {
  if (Header.size() < QwkBlockSize) return 0;
  // Low byte first: bytes 0x2C 0x01 give 0x012C, conference 300. The casts to uint8_t keep bytes
  // above 0x7F from being sign-extended.
  return static_cast<uint16_t>(static_cast<uint8_t>(Header[123]) | static_cast<uint8_t>(Header[124]) << 8);
}

std::string TQueuedMessage::Field(unsigned Offset, unsigned Width) const {
  if (Header.size() < Offset + Width) return {};
  std::string_view f(Header.data() + Offset, Width);
  while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  return std::string(f);
}

// Text fills whole blocks, so blanks and NULs at its end count as padding; blanks the writer put
// there go too. The view points into Text and lasts only as long as that string is unchanged.
std::string_view TQueuedMessage::Body() const {
  std::string_view t(Text);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
  return t;
}

std::string_view TQueuedMessage::FirstLine() const {
  std::string_view b = Body();
  // 0xE3 ends a line in QWK text. Without one, end is npos and the whole body is the first line.
  size_t end = b.find('\xE3');
  std::string_view line = b.substr(0, end);
  if (end != std::string_view::npos && !line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

TResult ReadReplyMessages(std::string_view Bytes, const std::string& Name, std::vector<TQueuedMessage>* Messages,
                       uint32_t* Count) {
  std::vector<std::string_view> spans;
  // The split comes before anything is stored, so on a damaged file Messages and Count keep their
  // old contents.
  if (TResult split = SplitReplyMessages(Bytes, Name, &spans); !split) return split;
  if (Count) *Count = static_cast<uint32_t>(spans.size());
  if (!Messages) return TResult::Ok();
  Messages->clear();
  for (std::string_view span : spans) {
    TQueuedMessage m;
    m.Number = static_cast<uint32_t>(Messages->size() + 1);
    // The spans lie inside Bytes, so the distance from its start gives the block: a message at
    // byte 384 is in block 3.
    m.Block = static_cast<uint32_t>((span.data() - Bytes.data()) / QwkBlockSize);
    m.Header = std::string(span.substr(0, QwkBlockSize));
    m.Text = std::string(span.substr(QwkBlockSize));
    Messages->push_back(std::move(m));
  }
  return TResult::Ok();
}

namespace {
TResult ReadWhole(const std::string& FileName, std::string* Bytes) {
  auto opened = OpenReplyForReading(FileName);  // a FIFO is refused, not waited on
  if (!opened) return opened.Status();
  Bytes->clear();
  const bool read = ReadChunks(*opened, [&](const char* Piece, size_t N) { Bytes->append(Piece, N); });
  // Saved before close, which may change errno.
  const int err = errno;
  close(*opened);
  if (read) return TResult::Ok();
  return TResult::Errno("cannot read " + FileName, err);
}
}  // namespace

TResult ReadReplyFile(const std::string& FileName, std::vector<TQueuedMessage>* Messages) {
  std::string bytes;
  if (TResult read = ReadWhole(FileName, &bytes); !read) return read;
  return ReadReplyMessages(bytes, FileName, Messages);
}

std::string FreeBackupName(const std::string& FileName) {
  // Above every number in use, so that backups keep their order even after one was removed.
  const size_t slash = FileName.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : FileName.substr(0, slash + 1);
  const std::string base = FileName.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
  unsigned long highest = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string_view name(e->d_name);
      // At most 9 digits are read, so n stays below 1,000,000,000 and cannot overflow even a
      // 32-bit unsigned long.
      if (name.size() <= base.size() || name.size() > base.size() + 9) continue;
      if (!EqualNoCase(name.substr(0, base.size()), base)) continue;
      std::string_view digits = name.substr(base.size());
      unsigned long n = 0;
      bool number = true;
      for (char c : digits) {
        if (c < '0' || c > '9') number = false;
        else n = n * 10 + static_cast<unsigned>(c - '0');
      }
      if (number && n > highest) highest = n;
    }
    closedir(d);
  }
  // With .1 and .3 present the result is .4, though .2 is free. The existence test still matters
  // when the directory could not be listed or a longer number was passed over.
  for (unsigned long n = highest + 1;; ++n) {
    std::string name = FileName + "." + std::to_string(n);
    if (!FileExists(name)) return name;
  }
}

TResult MoveAside(const std::string& From, const std::string& To) {
  // renameat2 with RENAME_NOREPLACE never replaces an entry that appeared meanwhile; where
  // the file system lacks it, a hard link does the same.
  if (renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0) return TResult::Ok();
  // Only a missing feature leads to the link; any other error, such as an existing To, ends here
  // with From untouched.
  if (errno != EINVAL && errno != ENOSYS) return TResult::Errno("cannot rename " + From + " to " + To, errno);
  if (link(From.c_str(), To.c_str()) != 0) return TResult::Errno("cannot rename " + From + " to " + To, errno);
  if (unlink(From.c_str()) != 0) {
    TResult failed = TResult::Errno("cannot remove " + From + " after keeping it as " + To, errno);
    // Takes the new link back, so that the file does not stay under both names after a reported
    // failure.
    unlink(To.c_str());
    return failed;
  }
  return TResult::Ok();
}

namespace {
// Reads blocks of a file through a window of WindowSize bytes, so that a walk over many
// small messages does not make a system call for every header.
class TBlockReader {
 public:
  static constexpr size_t WindowSize = 1 << 20;
  explicit TBlockReader(int Fd) : Fd(Fd), Window(new char[WindowSize]) {}

  // The Size bytes at Offset (Size <= WindowSize), or null with errno set (0: the file
  // ended early).
  const char* At(off_t Offset, size_t Size) {
    // Only a range wholly inside the window is served from it. Any other request refills the
    // window from Offset on, which suits a forward walk and makes pointers from earlier calls
    // stale.
    if (Offset < Start || Offset + static_cast<off_t>(Size) > Start + static_cast<off_t>(Fill)) {
      Start = Offset;
      if ((errno = ReadFullAt(Fd, Window.get(), WindowSize, Start, &Fill))) return nullptr;
      // A short window is normal near the end of the file; it is a failure only when the requested
      // bytes are not all there.
      if (Fill < Size) {
        errno = 0;
        return nullptr;
      }
    }
    return Window.get() + (Offset - Start);
  }

 private:
  int Fd;
  std::unique_ptr<char[]> Window;
  off_t Start = 0;
  size_t Fill = 0;
};

bool IsPad(char C) { return C == ' ' || C == '\0'; }

TResult ReadError(const std::string& Name) {
  // Relies on errno from the failed read, so no other call may come between the two.
  if (errno) return TResult::Errno("cannot read " + Name, errno);
  return TResult::Fail("cannot read " + Name + ": it shrank while being read");
}

// A walk that Stop or Visit ended: the caller knows why.
TResult Stopped() { return TResult::Fail("the walk was stopped"); }

// Size bytes at Offset into Data; false with errno set (0: the file ended early).
bool ReadAt(int Fd, char* Data, size_t Size, off_t Offset) {
  size_t got = 0;
  errno = ReadFullAt(Fd, Data, Size, Offset, &got);
  return errno == 0 && got == Size;
}

// The length of the text at [From, From + Size) without its trailing pad, read backwards
// from its end in pieces.
bool TextLength(int Fd, off_t From, uint64_t Size, uint64_t* Length, bool (*Stop)()) {
  constexpr size_t Piece = 64 * 1024;
  std::unique_ptr<char[]> bytes(new char[Piece]);
  uint64_t end = Size;
  while (end > 0) {
    if (Stop && Stop()) return false;
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(end, Piece));
    if (!ReadAt(Fd, bytes.get(), piece, From + static_cast<off_t>(end - piece))) return false;
    // For 70000 bytes the first piece covers 4464 to 69999; a last non-pad byte at i = 100 gives
    // the length 4464 + 100 = 4564.
    for (size_t i = piece; i > 0; --i)
      if (!IsPad(bytes[i - 1])) {
        *Length = end - piece + i;
        return true;
      }
    end -= piece;
  }
  *Length = 0;
  return true;
}
// Checks every message's block count in the file of WholeBlocks blocks that Reader reads (the
// first is the packet header), as the send reads them; each message's place to Places when
// not null.
TResult CheckBlockCounts(TBlockReader& Reader, const std::string& Name, uint64_t WholeBlocks, bool (*Stop)(),
                         std::vector<TMessagePlace>* Places) {
  uint32_t number = 0;
  for (uint64_t block = 1; block < WholeBlocks;) {
    if (Stop && Stop()) return Stopped();
    const char* header = Reader.At(static_cast<off_t>(block * QwkBlockSize), QwkBlockSize);
    if (!header) return ReadError(Name);
    ++number;
    const long count = ReadBlockCount(header);
    // The count includes the header block, so a message at block 7 of 10 may have at most 3.
    // Refusing zero and less also keeps the loop moving forward.
    if (count <= 0 || static_cast<uint64_t>(count) > WholeBlocks - block)
      return DamagedBlockCount(Name, number, block, header, WholeBlocks);
    if (Places) Places->push_back({number, block, static_cast<uint64_t>(count)});
    block += static_cast<uint64_t>(count);
  }
  return TResult::Ok();
}
}  // namespace

TResultOf<int> OpenReplyForReading(const std::string& FileName) {
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, so that the type check
  // below can refuse it; O_NOCTTY keeps a terminal from becoming the controlling one. On success
  // the caller owns the descriptor.
  int fd = open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st{};
  if (fd < 0 || fstat(fd, &st) != 0) {
    TResult failed = TResult::Errno("cannot read " + FileName, errno);
    if (fd >= 0) close(fd);
    return failed;
  }
  if (S_ISREG(st.st_mode)) return fd;
  close(fd);
  if (S_ISDIR(st.st_mode)) return TResult::Fail(FileName + " is a directory");
  return TResult::Fail(FileName + " is not a regular file");
}

TResult ReadMessagePlaces(int Fd, const std::string& Name, std::vector<TMessagePlace>* Places) {
  Places->clear();
  struct stat st{};
  if (fstat(Fd, &st) != 0) return TResult::Errno("cannot read " + Name, errno);
  TBlockReader reader(Fd);
  // The division leaves out a partial last block: 1300 bytes count as 10 blocks, and the last 20
  // bytes are ignored.
  return CheckBlockCounts(reader, Name, static_cast<uint64_t>(st.st_size) / QwkBlockSize, nullptr, Places);
}

TResult WalkReplyFile(const std::string& FileName, const std::function<bool(const TMessageSummary&)>& Visit,
                      bool (*Stop)()) {
  auto opened = OpenReplyForReading(FileName);
  if (!opened) return opened.Status();
  // WalkReplyFd does not close the descriptor it is given, so the owner here must outlive the
  // walk.
  const TFd file{*opened};
  return WalkReplyFd(*opened, FileName, Visit, Stop);
}

TResult WalkReplyFd(int fd, const std::string& FileName, const std::function<bool(const TMessageSummary&)>& Visit,
                    bool (*Stop)()) {
  struct stat st{};
  if (fstat(fd, &st) != 0) return TResult::Errno("cannot read " + FileName, errno);
  TBlockReader reader(fd);
  const uint64_t wholeBlocks = static_cast<uint64_t>(st.st_size) / QwkBlockSize;
  // The check: every block count as the send reads it.
  if (TResult checked = CheckBlockCounts(reader, FileName, wholeBlocks, Stop, nullptr); !checked) return checked;
  // The visit: the header, the start of the text and its length without the pad.
  uint32_t number = 0;
  for (uint64_t block = 1; block < wholeBlocks;) {
    if (Stop && Stop()) return Stopped();
    const off_t at = static_cast<off_t>(block * QwkBlockSize);
    const char* header = reader.At(at, QwkBlockSize);
    long count = header ? ReadBlockCount(header) : -1;
    // Tested again although the first pass accepted it, because the file may have been changed
    // between the passes.
    if (count <= 0 || static_cast<uint64_t>(count) > wholeBlocks - block) {
      if (header) return TResult::Fail("cannot read " + FileName + ": it changed while being read");
      return ReadError(FileName);
    }
    TMessageSummary m;
    m.Head.Number = ++number;
    m.Head.Block = static_cast<uint32_t>(block);
    // Copied before the text is fetched: the next At may refill the window and overwrite what
    // header points to.
    m.Head.Header.assign(header, QwkBlockSize);
    // A count of 4 is one header block and 3 text blocks, 384 bytes.
    const uint64_t textSize = static_cast<uint64_t>(count - 1) * QwkBlockSize;
    const size_t head = static_cast<size_t>(std::min<uint64_t>(textSize, TMessageSummary::MaxHead));
    // A message of a header alone has no text to fetch, and asking for it could reach past the end
    // of the file.
    const char* text = head ? reader.At(at + static_cast<off_t>(QwkBlockSize), head) : "";
    if (!text) return ReadError(FileName);
    m.Head.Text.assign(text, head);
    m.HeadCut = head < textSize;
    if (!m.HeadCut) {
      // The whole text is in memory here; a cut one is measured from the file's end of the text,
      // by the same padding rule.
      m.BodySize = m.Head.Body().size();
    } else if (!TextLength(fd, at + static_cast<off_t>(QwkBlockSize), textSize, &m.BodySize, Stop)) {
      // TextLength returns false for a stop as well as for a read error, and a stop leaves no
      // meaningful errno, so Stop is asked first.
      if (Stop && Stop()) return Stopped();
      return ReadError(FileName);
    }
    if (!Visit(m)) return Stopped();
    block += static_cast<uint64_t>(count);
  }
  return TResult::Ok();
}
