// The central directory of a ZIP archive, read by hand: every member's name, size, CRC-32
// and the system and attributes of its maker. Reading a directory needs no decompression,
// so a send checks its packet with this and loads libzip only to read a member's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

struct TZipEntry {
  std::string Name;             // as recorded
  uint64_t Size = 0;            // uncompressed
  uint32_t Crc = 0;
  uint8_t System = 0;           // the maker's system (3: Unix)
  uint32_t ExternalAttributes = 0;  // on Unix, st_mode in the upper 16 bits
};
inline constexpr uint8_t ZipSystemUnix = 3;

// The entries of Archive's central directory, in order (ZIP64 sizes and counts included).
// Fails ("<Archive> cannot be read as a ZIP archive: <why>") for a file that is not a regular
// file, cannot be read, or holds no sound directory.
TResult ReadZipDirectory(const std::string& Archive, std::vector<TZipEntry>* Entries);
