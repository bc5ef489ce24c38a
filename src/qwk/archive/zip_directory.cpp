/*
 * Reads a ZIP archive's directory starting from the end of the file. The end record, searched for
 * in the file's tail, gives the number of entries and the directory's size and offset; when one of
 * these holds its all-ones mark, the ZIP64 end record replaces all three. The whole directory is
 * then loaded and walked entry by entry. Lengths and offsets come from the file itself, so they
 * are checked against the bytes present before use. A failure midway leaves the entries read so
 * far in the vector, so its content counts only on success.
 */
#include "qwk/archive/zip_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/owned_fd.h"
#include "qwk/files/read_chunks.h"

namespace {
// The bytes 34 12 (hex) give 0x1234 on a host of either byte order. The casts to uint8_t keep a
// byte from 0x80 up from being extended with its sign where char is signed.
uint16_t U16(const char* P) { return static_cast<uint16_t>(static_cast<uint8_t>(P[0]) | static_cast<uint8_t>(P[1]) << 8); }
uint32_t U32(const char* P) { return U16(P) | static_cast<uint32_t>(U16(P + 2)) << 16; }
uint64_t U64(const char* P) { return U32(P) | static_cast<uint64_t>(U32(P + 4)) << 32; }

constexpr uint32_t EndSignature = 0x06054b50, Zip64EndSignature = 0x06064b50, Zip64LocatorSignature = 0x07064b50,
                   EntrySignature = 0x02014b50;
constexpr size_t EndSize = 22, Zip64LocatorSize = 20, Zip64EndSize = 56, EntrySize = 46;
// A directory larger than this is no packet of a few members.
constexpr uint64_t MaxDirectory = 64 << 20;

struct TReader {
  int Fd;
  uint64_t FileSize;
  bool At(uint64_t Offset, size_t Size, std::string* Out) const {
    // Written as a subtraction because Offset + Size could wrap for an offset near the top of 64
    // bits; the first test keeps the subtraction from wrapping. Checking before the resize means
    // that a false size allocates nothing.
    if (Offset > FileSize || Size > FileSize - Offset) return false;
    Out->resize(Size);
    size_t got = 0;
    return ReadFullAt(Fd, Out->data(), Size, static_cast<off_t>(Offset), &got) == 0 && got == Size;
  }
};
}  // namespace

TResult ReadZipDirectory(const std::string& Archive, std::vector<TZipEntry>* Entries) {
  Entries->clear();
  auto bad = [&](const std::string& Why) { return TResult::Fail(Archive + " cannot be read as a ZIP archive: " + Why); };
  // With O_NONBLOCK the open of a FIFO without a writer returns at once instead of waiting, and
  // the check for a regular file can then refuse it.
  const TFd file{open(Archive.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  const int fd = file.Fd;
  if (fd < 0) return bad(std::strerror(errno));
  struct stat st;
  if (fstat(fd, &st) != 0) return bad(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return bad("it is not a regular file");
  const TReader reader{fd, static_cast<uint64_t>(st.st_size)};

  // The end record: the last signature from which the comment runs to the end of the file.
  const size_t tailSize = static_cast<size_t>(std::min<uint64_t>(reader.FileSize, EndSize + 0xFFFF));
  std::string tail;
  if (tailSize < EndSize || !reader.At(reader.FileSize - tailSize, tailSize, &tail)) return bad("Not a zip archive");
  size_t end = std::string::npos;
  // Begins at the last place where a whole record fits and goes down to 0; with a tail of 22 bytes
  // only i = 0 is tried. The comment's length stands at i + 20, and a signature whose comment
  // would run past the tail is passed over.
  for (size_t i = tailSize - EndSize + 1; i-- > 0;)
    if (U32(&tail[i]) == EndSignature && i + EndSize + U16(&tail[i + 20]) <= tailSize) {
      end = i;
      break;
    }
  if (end == std::string::npos) return bad("Not a zip archive");
  const uint64_t endAt = reader.FileSize - tailSize + end;
  const char* e = &tail[end];
  uint64_t count = U16(e + 10), dirSize = U32(e + 12), dirAt = U32(e + 16);
  if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirAt == 0xFFFFFFFF) {
    std::string locator, end64;
    // The locator stands directly before the end record and holds the offset of the ZIP64 end
    // record in its bytes 8 to 15.
    if (endAt < Zip64LocatorSize || !reader.At(endAt - Zip64LocatorSize, Zip64LocatorSize, &locator) ||
        U32(locator.data()) != Zip64LocatorSignature || !reader.At(U64(&locator[8]), Zip64EndSize, &end64) ||
        U32(end64.data()) != Zip64EndSignature)
      return bad("its ZIP64 end record is missing or damaged");
    count = U64(&end64[32]);
    dirSize = U64(&end64[40]);
    dirAt = U64(&end64[48]);
  }
  std::string dir;
  // A directory of 100 bytes admits a count of at most 100 / 46 + 1 = 3, and the loop rejects what
  // still does not fit. The size limit is tested before the read, which allocates that many bytes.
  if (dirSize > MaxDirectory || count > dirSize / EntrySize + 1 || !reader.At(dirAt, static_cast<size_t>(dirSize), &dir))
    return bad("its central directory is damaged");
  size_t at = 0;
  for (uint64_t n = 0; n < count; ++n) {
    // The position never passes the end of the directory, so this subtraction cannot wrap.
    if (dir.size() - at < EntrySize || U32(&dir[at]) != EntrySignature) return bad("its central directory is damaged");
    const char* h = &dir[at];
    const size_t nameLen = U16(h + 28), extraLen = U16(h + 30), commentLen = U16(h + 32);
    if (dir.size() - at - EntrySize < nameLen + extraLen + commentLen) return bad("its central directory is damaged");
    TZipEntry entry;
    entry.System = static_cast<uint8_t>(U16(h + 4) >> 8);
    entry.Crc = U32(h + 16);
    entry.Size = U32(h + 24);
    entry.ExternalAttributes = U32(h + 38);
    entry.Name.assign(h + EntrySize, nameLen);
    if (entry.Size == 0xFFFFFFFF) {
      // The ZIP64 extra field holds the sizes that did not fit, uncompressed size first.
      bool found = false;
      // The extra data is a chain of fields, each with a 2-byte id, a 2-byte length and its data.
      // A first field with 9 bytes of data moves x from 0 to 13. A field that claims more than is
      // left ends the search.
      for (size_t x = 0; x + 4 <= extraLen;) {
        const char* f = h + EntrySize + nameLen + x;
        const size_t len = U16(f + 2);
        if (x + 4 + len > extraLen) break;
        if (U16(f) == 0x0001 && len >= 8) {
          entry.Size = U64(f + 4);
          found = true;
          break;
        }
        x += 4 + len;
      }
      if (!found) return bad("the ZIP64 size of " + entry.Name + " is missing");
    }
    Entries->push_back(std::move(entry));
    at += EntrySize + nameLen + extraLen + commentLen;
  }
  return TResult::Ok();
}
