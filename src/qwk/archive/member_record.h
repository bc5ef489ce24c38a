// The size and CRC-32 of a ZIP member as the archive's central directory records them, and
// the same figures for a file on disk: how the archivers' reported success is checked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "qwk/archive/zip_directory.h"

struct TMemberRecord {
  uint64_t Size = 0;
  uint32_t Crc = 0;

  bool operator==(const TMemberRecord&) const = default;
  // "640 bytes, CRC-32 1a2b3c4d"
  std::string Describe() const;
};

// The record of the member spelled exactly Member in Archive (read with libzip). Fails when
// libzip cannot be loaded, the archive cannot be read or it holds no such member.
TResult ReadMemberRecord(const std::string& Archive, const std::string& Member, TMemberRecord* Record);

// Each of the lookups below also comes with the Entries of Archive's directory already read
// (ReadZipDirectory), so that a caller that asks several questions reads it once; Archive
// then only names the archive in the text.
TResult ReadMemberRecord(const std::vector<TZipEntry>& Entries, const std::string& Archive, const std::string& Member,
                         TMemberRecord* Record);

// The record and spelling of the one member of Archive whose name is Wanted in any case of
// ASCII letters. False when the archive cannot be read, records no
// size and CRC-32 for it, or holds no such member or more than one.
bool FindMemberNoCase(const std::string& Archive, std::string_view Wanted, std::string* Spelling,
                      TMemberRecord* Record);
bool FindMemberNoCase(const std::vector<TZipEntry>& Entries, std::string_view Wanted, std::string* Spelling,
                      TMemberRecord* Record);

// Refuses, before anything is unpacked, every member of Archive named Wanted in any case of
// ASCII letters that the archive's directory records as a Unix file of another kind than a
// plain file (a symbolic link made by zip -y, a directory, a device): unzip would make it
// as such, and reading it would follow the link. Succeeds when the directory cannot be read,
// which the archiver's own step then reports.
TResult CheckMemberIsPlain(const std::string& Archive, std::string_view Wanted);
TResult CheckMemberIsPlain(const std::vector<TZipEntry>& Entries, const std::string& Archive, std::string_view Wanted);
// The same for what unzip made at Path (without following a link): Spelling is the member's
// name in Archive, for the text.
TResult CheckUnpackedIsPlain(const std::string& Path, const std::string& Spelling, const std::string& Archive);

// The one member of Archive whose name ends in ".MSG" (in any case) and holds no directory
// part: the reply file of a packet under any name. Fails, saying why, when the archive cannot
// be read or holds no such member or more than one.
TResultOf<std::string> FindReplyMember(const std::string& Archive);
TResultOf<std::string> FindReplyMember(const std::vector<TZipEntry>& Entries, const std::string& Archive);

// The bytes of the one member of Archive named Wanted in any case (read with libzip, which
// checks its CRC-32), with its spelling. Found is false, and the result a success, when the
// archive holds no such member. Fails when the archive cannot be read, the member is larger
// than MaxSize, or its bytes cannot be read.
struct TSmallMember {
  bool Found = false;
  std::string Spelling, Bytes;
};
TResultOf<TSmallMember> ReadSmallMember(const std::string& Archive, std::string_view Wanted, uint64_t MaxSize);

// Hands the bytes of the one member of Archive named Wanted in any case to Take in pieces, as
// libzip unpacks them (its CRC-32 is checked at the end); false from Take stops. Fails when
// the archive cannot be read, holds no such member or more than one, the member is larger
// than MaxSize, or its bytes cannot be read; memory does not grow with the member.
TResult ReadMemberInPieces(const std::string& Archive, std::string_view Wanted, uint64_t MaxSize,
                           const std::function<bool(const char* Piece, size_t Size)>& Take);

// The largest reply file a packet may hold: what a member may grow to before anything is
// taken out of a packet.
inline constexpr uint64_t MaxReplyFileSize = uint64_t{1} << 30;

// Size and CRC-32 (zlib) of bytes in memory.
TMemberRecord RecordOf(std::string_view Bytes);

// Size and CRC-32 (zlib) of the bytes of a file; fails on a read error.
TResult ComputeFileRecord(const std::string& Name, TMemberRecord* Record);
