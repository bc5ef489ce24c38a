// Reply file walk and append with injected write failures. The input is a plan (whether
// the file exists, which write fails and how, whether the flush fails, the messages to
// append) followed by the file's bytes. Checked after every run:
// - a damaged file is refused and left byte for byte as it was;
// - the walk counts the messages a plain reading of the block counts finds;
// - with no failure, the file is the old messages plus the new ones, numbered on;
// - after a failed write, the file is byte for byte as it was before the opening, absent when
//   it did not exist: nothing is confirmed before the close;
// - after a failed flush, the close reports the failure and the file is as before too.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qwk/record/reply_file.h"

namespace {

int WriteCalls = 0, FailAt = 0, FailKind = 0;
bool HalfWrites = false, FailFsync = false;

ssize_t InjectedWrite(int fd, const void* data, size_t size, off_t offset) {
  if (++WriteCalls == FailAt) {
    switch (FailKind) {
      case 0: errno = ENOSPC; return -1;
      case 1: errno = EFBIG; return -1;
      case 2: errno = EIO; return -1;
      default: return 0;  // no progress
    }
  }
  if (HalfWrites && size > 1) size /= 2;
  return pwrite(fd, data, size, offset);
}

int InjectedFsync(int fd) {
  if (FailFsync) {
    errno = EIO;
    return -1;
  }
  return fsync(fd);
}

[[noreturn]] void Violated(const char* what) {
  std::fprintf(stderr, "property violated: %s\n", what);
  abort();
}

bool ReadFile(const char* name, std::string* bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The plain reading: messages and the end of the last one, or -1 when a count is 0, not
// decimal digits (blanks around them allowed), or reaches past the last whole block.
long ReferenceWalk(const std::string& file, size_t* end) {
  const size_t whole = file.size() / QwkBlockSize;
  size_t block = 1;
  long messages = 0;
  while (block < whole) {
    std::string field = file.substr(block * QwkBlockSize + 116, 6);
    size_t first = field.find_first_not_of(' ');
    size_t last = field.find_last_not_of(' ');
    if (first == std::string::npos) return -1;
    std::string digits = field.substr(first, last - first + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    unsigned long count = std::stoul(digits);
    if (count == 0 || count > whole - block) return -1;
    block += count;
    ++messages;
  }
  *end = block * QwkBlockSize;
  return messages;
}

struct TMessage {
  std::string Body;  // padded to whole blocks
  uint16_t Length;
};

std::string HeaderOf(const TMessage& m, uint16_t ordinal) {
  char block[QwkBlockSize];
  BuildMsgHeader(block, "QUENDRAVIK", "Ann Example", "Subject", " ", m.Length, 90, "03-05-24", "09:07",
                 "            ", 0, false, false, ordinal);
  return std::string(block, QwkBlockSize);
}

struct TScratch {
  TScratch() {
    char pattern[] = "/tmp/kormail-reply-fuzz-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) abort();
    SetReplyWriteFunction(InjectedWrite);
    SetReplyFsyncFunction(InjectedFsync);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TScratch scratch;
  if (size < 4) return 0;
  const bool exists = data[0] & 1;
  HalfWrites = data[0] & 2;
  FailFsync = (data[0] & 0x1C) == 0x1C;
  FailKind = (data[0] >> 5) & 3;
  FailAt = data[1] % 8;  // 0: no failure
  const unsigned count = data[2] % 4;
  std::vector<TMessage> messages;
  for (unsigned i = 0; i < count; ++i) {
    uint16_t length = static_cast<uint16_t>((data[3] * (i + 1) * 37) % 700);
    std::string body(length, static_cast<char>('a' + i));
    body.resize((length + 127u) / 128u * 128u, ' ');
    messages.push_back({body, length});
  }
  const std::string initial(reinterpret_cast<const char*>(data) + 4, size - 4);

  unlink("ZRK.MSG");
  if (exists) {
    std::ofstream out("ZRK.MSG", std::ios::binary);
    out << initial;
  }
  WriteCalls = 0;

  // What the file is to become, and what it is after each complete message.
  std::string base;
  size_t end = 0;
  long old = 0;
  if (!exists || initial.size() < QwkBlockSize) {
    base = "ZRK" + std::string(QwkBlockSize - 3, ' ');
  } else {
    old = ReferenceWalk(initial, &end);
    base = old < 0 ? initial : initial.substr(0, end);
  }

  const bool opened = static_cast<bool>(OpenReplyFile("ZRK"));
  std::string now;
  if (old < 0) {
    if (opened) Violated("a damaged file was opened");
    if (!ReadFile("ZRK.MSG", &now) || now != initial) Violated("a refused file was changed");
    return 0;
  }
  if (!opened) {
    if (FailAt == 0) Violated("the open failed without a failing write");
    if (exists ? !ReadFile("ZRK.MSG", &now) || now != initial : ReadFile("ZRK.MSG", &now))
      Violated("a failed open left the file changed");
    return 0;
  }
  if (MessageCounter != old) Violated("the walk counted another number of messages");

  std::vector<std::string> states;  // the file after each complete message
  std::string expected = base;
  for (size_t i = 0; i < messages.size(); ++i) {
    expected += HeaderOf(messages[i], static_cast<uint16_t>(old + 1 + static_cast<long>(i))) + messages[i].Body;
    states.push_back(expected);
  }
  // Bytes behind the last message that a short append leaves in place.
  auto withTail = [&](std::string s) {
    if (exists && initial.size() >= QwkBlockSize && initial.size() > s.size()) s += initial.substr(s.size());
    return s;
  };

  bool failed = false;
  for (const TMessage& m : messages) {
    bool header = WriteMsgHeader("QUENDRAVIK", "Ann Example", "Subject", " ", m.Length, 90, "03-05-24", "09:07",
                                 "            ", 0, false, false).ValueOr(0) == QwkBlockSize;
    bool body = header && (m.Length == 0 || WriteMsgBody(m.Body.data(), m.Length).ValueOr(0) == m.Body.size());
    if (!header || !body) {
      failed = true;
      break;
    }
  }
  const bool closed = static_cast<bool>(CloseReplyFile());
  const bool present = ReadFile("ZRK.MSG", &now);

  if (failed) {
    if (closed) Violated("a failed write was not reported at the close");
    if (!exists ? present : !present || now != initial) Violated("a failed write left the file changed");
    return 0;
  }
  if (FailFsync) {
    if (closed) Violated("a failed flush was not reported");
    if (!exists ? present : !present || now != initial) Violated("a failed flush left the file changed");
    return 0;
  } else if (!closed) {
    Violated("the close failed without a failure");
  }
  const std::string whole = messages.empty() ? withTail(base) : withTail(states.back());
  if (!present || now != whole) Violated("the file does not hold the old and the new messages");
  return 0;
}
