/*
 * Turns the bytes of a reply file into numbered messages, and moves files aside under free names.
 * ReadReplyFile and CountReplyMessages both read the whole file and pass it to ReadReplyMessages,
 * which copies each header and text, so the messages outlive the buffer. FreeBackupName only
 * proposes a name; MoveAside refuses to replace an entry, so a name taken in between leads to a
 * failure and not to a lost file.
 */
#include "qwk/queue.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "qwk/file_names.h"
#include "qwk/read_chunks.h"
#include "qwk/reply_file.h"
#include "qwk/reply_messages.h"

uint16_t TQueuedMessage::Conference() const {
  if (Header.size() < QwkBlockSize) return 0;
  // Low byte first: 44 and 1 give 44 + 256 = 300. The casts to uint8_t keep bytes from 0x80 up
  // from being sign-extended.
  return static_cast<uint16_t>(static_cast<uint8_t>(Header[123]) | static_cast<uint8_t>(Header[124]) << 8);
}

std::string TQueuedMessage::Field(unsigned Offset, unsigned Width) const {
  // A header too short for the field gives an empty string, not a part of it.
  if (Header.size() < Offset + Width) return {};
  std::string_view f(Header.data() + Offset, Width);
  while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  return std::string(f);
}

std::string_view TQueuedMessage::Body() const {
  // The result points into Text and is valid only while the message lives unchanged.
  std::string_view t(Text);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
  return t;
}

std::string_view TQueuedMessage::FirstLine() const {
  std::string_view b = Body();
  // 0xE3 ends a line in QWK text. Without one, end is npos and substr takes the whole body.
  size_t end = b.find('\xE3');
  std::string_view line = b.substr(0, end);
  if (end != std::string_view::npos && !line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

TResult ReadReplyMessages(std::string_view Bytes, const std::string& Name, std::vector<TQueuedMessage>* Messages,
                       uint32_t* Count) {
  std::vector<std::string_view> spans;
  if (TResult split = SplitReplyMessages(Bytes, Name, &spans); !split) return split;
  // Set before the return below, so that counting alone copies no message.
  if (Count) *Count = static_cast<uint32_t>(spans.size());
  if (!Messages) return TResult::Ok();
  Messages->clear();
  for (std::string_view span : spans) {
    TQueuedMessage m;
    m.Number = static_cast<uint32_t>(Messages->size() + 1);
    // Numbers start at 1 but blocks at 0: with 128-byte blocks, a message at byte 384 starts in
    // block 3.
    m.Block = static_cast<uint32_t>((span.data() - Bytes.data()) / QwkBlockSize);
    m.Header = std::string(span.substr(0, QwkBlockSize));
    m.Text = std::string(span.substr(QwkBlockSize));
    Messages->push_back(std::move(m));
  }
  return TResult::Ok();
}

namespace {
TResult ReadWhole(const std::string& FileName, std::string* bytes) {
  if (ReadWholeFile(FileName, bytes)) return TResult::Ok();
  // An errno of 0 would make a failed read look like no error.
  int err = errno ? errno : EIO;
  if (err == EISDIR) return TResult::Fail(FileName + " is a directory");
  return TResult::Errno("cannot read " + FileName, err);
}
}  // namespace

TResult ReadReplyFile(const std::string& FileName, std::vector<TQueuedMessage>* Messages) {
  std::string bytes;
  if (TResult read = ReadWhole(FileName, &bytes); !read) return read;
  return ReadReplyMessages(bytes, FileName, Messages);
}

TResultOf<uint32_t> CountReplyMessages(const std::string& FileName) {
  std::string bytes;
  uint32_t count = 0;
  if (TResult read = ReadWhole(FileName, &bytes); !read) return read;
  if (TResult walk = ReadReplyMessages(bytes, FileName, nullptr, &count); !walk) return walk;
  return count;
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
      // At most nine digits are accepted, so n stays below 1000000000 and cannot overflow. Case is
      // ignored, so zrk.msg.3 counts for ZRK.MSG too.
      if (name.size() <= base.size() || name.size() > base.size() + 9 || !EqualNoCase(name.substr(0, base.size()), base))
        continue;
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
  // With .1 and .3 present the result is .4. If the directory could not be read, highest is still
  // 0 and the loop tries from .1 upwards.
  for (unsigned long n = highest + 1;; ++n) {
    std::string name = FileName + "." + std::to_string(n);
    if (!FileExists(name)) return name;
  }
}

TResult MoveAside(const std::string& From, const std::string& To) {
  // renameat2 with RENAME_NOREPLACE never replaces an entry that appeared meanwhile; where
  // the file system lacks it, a hard link does the same.
  if (renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0) return TResult::Ok();
  // Only these two mean that the flag or the call is not supported; others, such as EEXIST for a
  // To that is already there, are final.
  if (errno != EINVAL && errno != ENOSYS) return TResult::Errno("cannot rename " + From + " to " + To, errno);
  if (link(From.c_str(), To.c_str()) != 0) return TResult::Errno("cannot rename " + From + " to " + To, errno);
  if (unlink(From.c_str()) != 0) {
    // Built before the unlink, which may change errno. Taking To away again leaves the file under
    // its old name only.
    TResult failed = TResult::Errno("cannot remove " + From + " after keeping it as " + To, errno);
    unlink(To.c_str());
    return failed;
  }
  return TResult::Ok();
}
