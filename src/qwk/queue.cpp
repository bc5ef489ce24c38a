#include "qwk/queue.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "qwk/file_names.h"
#include "qwk/qwk_error.h"
#include "qwk/reply_file.h"

namespace {
// Block count of a header: bytes 116-121 without trailing blanks, leading blanks skipped,
// decimal digits only. -1 when the field does not read as a number.
long BlockCount(std::string_view header, std::string* field) {
  std::string_view raw = header.substr(116, 6);
  while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
  *field = std::string(raw);
  while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
  if (raw.empty()) return -1;
  long n = 0;
  for (char c : raw) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}
}  // namespace

uint16_t TQueuedMessage::Conference() const {
  if (Header.size() < QwkBlockSize) return 0;
  return static_cast<uint16_t>(static_cast<uint8_t>(Header[123]) | static_cast<uint8_t>(Header[124]) << 8);
}

std::string TQueuedMessage::Field(unsigned Offset, unsigned Width) const {
  if (Header.size() < Offset + Width) return {};
  std::string_view f(Header.data() + Offset, Width);
  while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  return std::string(f);
}

std::string_view TQueuedMessage::Body() const {
  std::string_view t(Text);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
  return t;
}

std::string_view TQueuedMessage::FirstLine() const {
  std::string_view b = Body();
  size_t end = b.find('\xE3');
  std::string_view line = b.substr(0, end);
  if (end != std::string_view::npos && !line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

bool ReadReplyMessages(std::string_view Bytes, const std::string& Name, std::vector<TQueuedMessage>* Messages,
                       uint32_t* Count) {
  if (Messages) Messages->clear();
  const size_t wholeBlocks = Bytes.size() / QwkBlockSize;
  size_t block = 1;
  uint32_t number = 0;
  while (block < wholeBlocks) {
    ++number;
    std::string_view header = Bytes.substr(block * QwkBlockSize, QwkBlockSize);
    std::string field;
    long count = BlockCount(header, &field);
    std::string where = Name + " is damaged: message " + std::to_string(number) + " at block " + std::to_string(block);
    if (count < 0) {
      SetQwkError(where + " has no readable block count (\"" + field + "\")");
      return false;
    }
    if (count == 0) {
      SetQwkError(where + " has block count 0");
      return false;
    }
    if (block + static_cast<size_t>(count) > wholeBlocks) {
      SetQwkError(where + " has block count " + std::to_string(count) + ", reaching past the end of the file (" +
                  std::to_string(wholeBlocks) + " whole blocks)");
      return false;
    }
    if (Messages) {
      TQueuedMessage m;
      m.Number = number;
      m.Block = static_cast<uint32_t>(block);
      m.Header = std::string(header);
      m.Text = std::string(Bytes.substr((block + 1) * QwkBlockSize, (static_cast<size_t>(count) - 1) * QwkBlockSize));
      Messages->push_back(std::move(m));
    }
    block += static_cast<size_t>(count);
  }
  if (Count) *Count = number;
  return true;
}

namespace {
bool ReadWhole(const std::string& FileName, std::string* bytes) {
  std::ifstream in(FileName, std::ios::binary);
  struct stat st;
  if (!in || stat(FileName.c_str(), &st) != 0) {
    SetQwkErrno("cannot read " + FileName, errno ? errno : EIO);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    SetQwkError(FileName + " is a directory");
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    SetQwkErrno("cannot read " + FileName, EIO);
    return false;
  }
  return true;
}
}  // namespace

bool ReadReplyFile(const std::string& FileName, std::vector<TQueuedMessage>* Messages) {
  std::string bytes;
  return ReadWhole(FileName, &bytes) && ReadReplyMessages(bytes, FileName, Messages);
}

std::optional<uint32_t> CountReplyMessages(const std::string& FileName) {
  std::string bytes;
  uint32_t count = 0;
  if (!ReadWhole(FileName, &bytes) || !ReadReplyMessages(bytes, FileName, nullptr, &count)) return std::nullopt;
  return count;
}

std::string FreeBackupName(const std::string& FileName) {
  for (unsigned n = 1;; ++n) {
    std::string name = FileName + "." + std::to_string(n);
    if (!FileExists(name)) return name;
  }
}

bool MoveAside(const std::string& From, const std::string& To) {
  // renameat2 with RENAME_NOREPLACE never replaces an entry that appeared meanwhile; where
  // the file system lacks it, a hard link does the same.
  if (renameat2(AT_FDCWD, From.c_str(), AT_FDCWD, To.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    SetQwkErrno("cannot rename " + From + " to " + To, errno);
    return false;
  }
  if (link(From.c_str(), To.c_str()) != 0) {
    SetQwkErrno("cannot rename " + From + " to " + To, errno);
    return false;
  }
  if (unlink(From.c_str()) != 0) {
    SetQwkErrno("cannot remove " + From + " after keeping it as " + To, errno);
    unlink(To.c_str());
    return false;
  }
  return true;
}
