/*
 * Describes ZIP members and files on disk by the same two figures, size and CRC-32, so that they
 * can be compared. Lookups by name work on the entries from ReadZipDirectory; the forms that take
 * only an archive name read the directory first and pass it on. Member bytes go through libzip
 * instead: OpenArchive, FindOnlyMember, then reads up to the end, with TDiscardArchive releasing
 * the archive on the way out. ComputeFileRecord streams a file and keeps its last result in
 * LastComputed, which has no lock, so its calls must not overlap.
 */
#include "qwk/archive/member_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

#include "qwk/files/file_names.h"
#include "qwk/files/read_chunks.h"
#include "qwk/archive/zip_directory.h"
#include "qwk/archive/zip_library.h"

std::string TMemberRecord::Describe() const {
  // Eight hex digits and the final null fill the nine bytes. The padding keeps leading zeros:
  // 0x2b3c is shown as 00002b3c.
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", Crc);
  return std::to_string(Size) + " bytes, CRC-32 " + crc;
}

namespace {
// libzip opens a FIFO and waits on it: only a regular file (after links) is handed to it.
bool IsRegularFile(const std::string& Name) {
  struct stat st;
  return stat(Name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The handle travels with the function table, because calls on it are made through Zip. Copies
// share one handle, so just one TDiscardArchive may hold it.
struct TOpenArchive {
  const TZipLibrary* Zip;
  zip_t* Archive;
};

// The archive opened for reading with the ZIP library, or why it cannot be read as one.
TResultOf<TOpenArchive> OpenArchive(const std::string& Archive) {
  auto library = ZipLibrary();
  if (!library) return library.Status();
  const TZipLibrary* zip = *library;
  if (!IsRegularFile(Archive)) return TResult::Fail(Archive + " is not a regular file");
  int code = 0;
  zip_t* archive = zip->Open(Archive.c_str(), ZIP_RDONLY, &code);
  if (archive) return TOpenArchive{zip, archive};
  // A failed open leaves only a code. The text made from it belongs to the error object, so it is
  // copied into the result before ErrorFini releases it.
  zip_error_t error;
  zip->ErrorInitWithCode(&error, code);
  TResult failed = TResult::Fail(Archive + " cannot be read as a ZIP archive: " + zip->ErrorStrerror(&error));
  zip->ErrorFini(&error);
  return failed;
}

// Discards the opened archive when it goes.
struct TDiscardArchive {
  TOpenArchive Opened;
  // Discarding closes the archive without writing anything back to it.
  ~TDiscardArchive() { Opened.Zip->Discard(Opened.Archive); }
};

// The index and the details of the one member of the opened Archive named Wanted in any case;
// the index is -1 when there is none. Fails when there are more than one.
TResult FindOnlyMember(const TOpenArchive& Opened, const std::string& Archive, std::string_view Wanted,
                       zip_int64_t* Index, zip_stat_t* St) {
  *Index = -1;
  const zip_int64_t count = Opened.Zip->GetNumEntries(Opened.Archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t s;
    Opened.Zip->StatInit(&s);
    // An entry whose details or name cannot be had is passed over without an error, so it does not
    // count as a duplicate either.
    if (Opened.Zip->StatIndex(Opened.Archive, static_cast<zip_uint64_t>(i), 0, &s) != 0 ||
        !(s.valid & ZIP_STAT_NAME) || !EqualNoCase(s.name, Wanted))
      continue;
    // The search goes on after a hit for this reason: with both A.MSG and a.msg present, neither
    // may be picked silently.
    if (*Index >= 0) return TResult::Fail(Archive + " holds more than one " + std::string(Wanted));
    *Index = i;
    *St = s;
  }
  return TResult::Ok();
}
}  // namespace

TResult ReadMemberRecord(const std::string& Archive, const std::string& Member, TMemberRecord* Record) {
  std::vector<TZipEntry> entries;
  if (TResult read = ReadZipDirectory(Archive, &entries); !read) return read;
  return ReadMemberRecord(entries, Archive, Member, Record);
}

TResult ReadMemberRecord(const std::vector<TZipEntry>& Entries, const std::string& Archive, const std::string& Member,
                         TMemberRecord* Record) {
  // Here the spelling must match exactly and the first match wins, unlike the lookups that ignore
  // case and refuse duplicates.
  for (const TZipEntry& e : Entries)
    if (e.Name == Member) {
      Record->Size = e.Size;
      Record->Crc = e.Crc;
      return TResult::Ok();
    }
  return TResult::Fail(Archive + " holds no " + Member);
}

bool FindMemberNoCase(const std::string& Archive, std::string_view Wanted, std::string* Spelling,
                      TMemberRecord* Record) {
  std::vector<TZipEntry> entries;
  // An unreadable directory gives the same false as a missing or doubled member, so the caller
  // cannot tell them apart.
  return ReadZipDirectory(Archive, &entries) && FindMemberNoCase(entries, Wanted, Spelling, Record);
}

bool FindMemberNoCase(const std::vector<TZipEntry>& Entries, std::string_view Wanted, std::string* Spelling,
                      TMemberRecord* Record) {
  int found = 0;
  for (const TZipEntry& e : Entries) {
    if (!EqualNoCase(e.Name, Wanted)) continue;
    // By now the outputs hold the first match, so a caller may use them only after a true result.
    if (++found > 1) return false;
    *Spelling = e.Name;
    Record->Size = e.Size;
    Record->Crc = e.Crc;
  }
  return found == 1;
}

namespace {
// What the user is told about a member that is not a plain file, wherever it is found.
TResult NotPlain(const std::string& Spelling, const std::string& Archive, mode_t Type) {
  const char* what = Type == S_IFLNK ? " is a symbolic link" : " is not a regular file";
  return TResult::Fail(Spelling + " in " + Archive + what + "; " + Archive + " is refused and left as it is");
}
}  // namespace

TResult CheckMemberIsPlain(const std::string& Archive, std::string_view Wanted) {
  if (!IsRegularFile(Archive)) return TResult::Fail(Archive + " is not a regular file; it is left as it is");
  std::vector<TZipEntry> entries;
  // An unreadable directory passes here, so success does not prove that the member is plain.
  if (!ReadZipDirectory(Archive, &entries)) return TResult::Ok();
  return CheckMemberIsPlain(entries, Archive, Wanted);
}

TResult CheckMemberIsPlain(const std::vector<TZipEntry>& Entries, const std::string& Archive, std::string_view Wanted) {
  // The loop goes through all the entries, since a plain member may be followed by a link of the
  // same name.
  for (const TZipEntry& e : Entries) {
    if (!EqualNoCase(e.Name, Wanted)) continue;
    // Unix archivers keep st_mode in the upper 16 bits; a type of 0 is an old zip's plain file.
    const mode_t type = (e.ExternalAttributes >> 16) & S_IFMT;
    // The mode counts only when the entry was made on Unix. A symbolic link with mode 0120777 has
    // attributes 0xA1FF0000: the shift gives 0xA1FF, and S_IFMT leaves 0xA000, which is S_IFLNK.
    if (e.System == ZipSystemUnix && type != 0 && type != S_IFREG) return NotPlain(e.Name, Archive, type);
  }
  return TResult::Ok();
}

// Looks at the result on disk, and so also catches what CheckMemberIsPlain let pass because the
// directory could not be read.
TResult CheckUnpackedIsPlain(const std::string& Path, const std::string& Spelling, const std::string& Archive) {
  struct stat st;
  if (lstat(Path.c_str(), &st) != 0) return TResult::Errno("cannot read the unpacked " + Spelling, errno);
  if (S_ISREG(st.st_mode)) return TResult::Ok();
  return NotPlain(Spelling, Archive, st.st_mode & S_IFMT);
}

TResultOf<std::string> FindReplyMember(const std::string& Archive) {
  std::vector<TZipEntry> entries;
  if (TResult read = ReadZipDirectory(Archive, &entries); !read) return read;
  return FindReplyMember(entries, Archive);
}

TResultOf<std::string> FindReplyMember(const std::vector<TZipEntry>& Entries, const std::string& Archive) {
  std::vector<std::string> found;
  for (const TZipEntry& e : Entries) {
    std::string_view name(e.Name);
    const bool inDirectory = name.find('/') != std::string_view::npos;
    // The name must be longer than its ending: "A.MSG" counts, ".MSG" alone does not, and
    // "SUB/A.MSG" is passed over for its slash.
    if (name.size() > 4 && EqualNoCase(name.substr(name.size() - 4), ".MSG") && !inDirectory) found.emplace_back(name);
  }
  if (found.size() == 1) return found.front();
  if (found.empty()) return TResult::Fail(Archive + " holds no reply file (no member named NAME.MSG)");
  std::string names;
  for (const std::string& n : found) names += (names.empty() ? "" : ", ") + n;
  return TResult::Fail(Archive + " holds more than one reply file (" + names + "); which one to list cannot be told");
}

TResultOf<TSmallMember> ReadSmallMember(const std::string& Archive, std::string_view Wanted, uint64_t MaxSize) {
  auto opened = OpenArchive(Archive);
  if (!opened) return opened.Status();
  const TZipLibrary* zip = opened->Zip;
  zip_t* archive = opened->Archive;
  // Set up right after the open, so that each return below, failed or not, releases the archive.
  const TDiscardArchive discard{*opened};
  TSmallMember member;
  zip_int64_t index = -1;
  zip_stat_t st{};
  if (TResult found = FindOnlyMember(*opened, Archive, Wanted, &index, &st); !found) return found;
  if (index < 0) return member;
  member.Found = true;
  member.Spelling = st.name;
  // A size the directory does not give is refused like one that is too large, because the buffer
  // below is allocated from it.
  if (!(st.valid & ZIP_STAT_SIZE) || st.size > MaxSize)
    return TResult::Fail(member.Spelling + " in " + Archive + " is larger than " + std::to_string(MaxSize) + " bytes");
  zip_file_t* file = zip->FopenIndex(archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) return TResult::Fail("cannot read " + member.Spelling + " in " + Archive);
  member.Bytes.resize(static_cast<size_t>(st.size));
  // An empty member needs no read here: got is 0, equals the size, and the read below still tests
  // the end.
  const zip_int64_t got = st.size ? zip->Fread(file, member.Bytes.data(), st.size) : 0;
  // libzip checks the CRC-32 when a read reaches the end: one more read must find it.
  char more = 0;
  // Only 0 is good: 1 means there is more data than the recorded size, and a negative value is a
  // read error such as a wrong CRC-32.
  const zip_int64_t end = zip->Fread(file, &more, 1);
  const bool closed = zip->Fclose(file) == 0;
  if (got != static_cast<zip_int64_t>(st.size) || end != 0 || !closed)
    return TResult::Fail("cannot read " + member.Spelling + " in " + Archive + ": it is damaged");
  return member;
}

// Take sees the pieces before the CRC-32 has been compared, so whatever it made of them must be
// dropped when this call fails.
TResult ReadMemberInPieces(const std::string& Archive, std::string_view Wanted, uint64_t MaxSize,
                           const std::function<bool(const char* Piece, size_t Size)>& Take) {
  auto opened = OpenArchive(Archive);
  if (!opened) return opened.Status();
  const TZipLibrary* zip = opened->Zip;
  zip_t* archive = opened->Archive;
  const TDiscardArchive discard{*opened};
  zip_int64_t index = -1;
  zip_stat_t st{};
  if (TResult found = FindOnlyMember(*opened, Archive, Wanted, &index, &st); !found) return found;
  if (index < 0) return TResult::Fail(Archive + " holds no " + std::string(Wanted));
  if (!(st.valid & ZIP_STAT_SIZE) || st.size > MaxSize)
    return TResult::Fail(std::string(st.name) + " in " + Archive + " is larger than " + std::to_string(MaxSize) +
                         " bytes");
  zip_file_t* file = zip->FopenIndex(archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) return TResult::Fail("cannot read " + std::string(st.name) + " in " + Archive);
  // The one buffer is reused for each piece, so Take must use or copy the bytes before it returns.
  std::unique_ptr<char[]> buf(new char[64 * 1024]);
  TResult result;
  for (;;) {
    const zip_int64_t n = zip->Fread(file, buf.get(), 64 * 1024);
    if (n < 0) result = TResult::Fail("cannot read " + std::string(st.name) + " in " + Archive + ": it is damaged");
    // Zero is the end of the member and a negative count an error. When Take stops the loop the
    // result stays a success, with the CRC-32 possibly unchecked, so the caller must remember that
    // it stopped.
    if (n <= 0 || !Take(buf.get(), static_cast<size_t>(n))) break;
  }
  // A failed close is reported only when no read has failed before, which keeps the first reason.
  if (zip->Fclose(file) != 0 && result)
    result = TResult::Fail("cannot read " + std::string(st.name) + " in " + Archive + ": it is damaged");
  return result;
}

TMemberRecord RecordOf(std::string_view Bytes) {
  TMemberRecord r;
  r.Size = Bytes.size();
  // The inner call gives zlib's starting value. crc32_z takes its length as a size_t, so a large
  // buffer's length is not cut to 32 bits.
  r.Crc = static_cast<uint32_t>(
      crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const unsigned char*>(Bytes.data()), Bytes.size()));
  return r;
}

namespace {
// The last file whose record was computed, known by its identity and change times: a send
// computes the reply file's record after zip and again for the pack record, and a large
// reply file is then read once. File times are coarse (a clock tick), so a file is only
// remembered when its last change was well before the computation began: a change after it,
// or another file under the same inode number, then shows in the change time.
struct TComputed {
  dev_t Dev = 0;
  ino_t Ino = 0;
  // No real file has a size of -1, so Same matches nothing until a record has been stored.
  off_t Size = -1;
  timespec Mtime{}, Ctime{};
  TMemberRecord Record;
  // The change time is compared too, because a program can set the modification time back but not,
  // by ordinary calls, the change time.
  bool Same(const struct stat& St) const {
    return St.st_dev == Dev && St.st_ino == Ino && St.st_size == Size && St.st_mtim.tv_sec == Mtime.tv_sec &&
           St.st_mtim.tv_nsec == Mtime.tv_nsec && St.st_ctim.tv_sec == Ctime.tv_sec &&
           St.st_ctim.tv_nsec == Ctime.tv_nsec;
  }
} LastComputed;
}  // namespace

TResult ComputeFileRecord(const std::string& Name, TMemberRecord* Record) {
  // O_NONBLOCK lets the open of a FIFO return at once, so that the type check below can refuse it.
  int fd = open(Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return TResult::Errno("cannot read " + Name, errno);
  struct stat st;
  // Asking the descriptor rather than the name makes sure that the file checked is the one read,
  // even if the name is given to another file meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return TResult::Fail(Name + " is not a regular file");
  }
  if (LastComputed.Same(st)) {
    close(fd);
    *Record = LastComputed.Record;
    return TResult::Ok();
  }
  timespec began{};
  // Taken before the first byte is read, so that a change during the read cannot look older than
  // the computation.
  clock_gettime(CLOCK_REALTIME, &began);
  uLong crc = crc32(0L, Z_NULL, 0);
  uint64_t size = 0;
  bool ok = ReadChunks(fd, [&](const char* piece, size_t n) {
    crc = crc32_z(crc, reinterpret_cast<const unsigned char*>(piece), n);
    size += n;
  });
  // Saved first, because close may overwrite errno.
  int err = errno;
  close(fd);
  if (!ok) return TResult::Errno("cannot read " + Name, err);
  Record->Size = size;
  Record->Crc = static_cast<uint32_t>(crc);
  // Both times are turned into milliseconds. With start at 5000, a file changed at 4899 is
  // remembered and one changed at 4900 is not. The size must also agree with the one from fstat,
  // which leaves out a file that grew or shrank during the read.
  const long long changed = st.st_ctim.tv_sec * 1000LL + st.st_ctim.tv_nsec / 1000000;
  const long long start = began.tv_sec * 1000LL + began.tv_nsec / 1000000;
  if (static_cast<off_t>(size) == st.st_size && changed < start - 100)
    LastComputed = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, *Record};
  return TResult::Ok();
}
