// Writing a whole file so that a crash or a failed write leaves either the old bytes or the
// new ones: a temporary file beside the target, flushed, then renamed over it.
#pragma once

#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "base/result.h"

// The file a path names after following symbolic links (the path itself when it is none or
// the link dangles); a relative link is taken from the link's own directory.
std::string LinkTarget(const std::string& Path);

// The directory part of Path ("." when it has none).
std::string DirectoryOf(const std::string& Path);

// Replaces the bytes of Path by Bytes: a temporary file in the directory of the file Path
// names (a symbolic link's target, so that the link stays), flushed and renamed over it; the
// directory is flushed after. The old file's permission bits are kept. Fails with the reason;
// the old file is then as it was.
TResult ReplaceFileSafely(const std::string& Path, std::string_view Bytes);

// Byte ranges [Offset, Offset + Size) of a file, in order.
struct TByteRange {
  uint64_t Offset, Size;
};
// Creates Path, which must not exist, or replaces it as ReplaceFileSafely does, with the
// ranges of the file Source one after the other, copied in pieces (memory does not grow
// with their size). Fails when Source is shorter than a range.
TResult CreateFileFromRanges(const std::string& Path, const std::string& Source, const std::vector<TByteRange>& Ranges);
TResult ReplaceFileFromRanges(const std::string& Path, const std::string& Source,
                              const std::vector<TByteRange>& Ranges);

// Replaces Path as ReplaceFileSafely does with the whole of the file Source, copied in pieces.
TResult ReplaceFileWithCopy(const std::string& Path, const std::string& Source);

// Creates Path, which must not exist, holding Bytes, flushed to disk. On failure nothing is
// left behind.
TResult CreateFileSafely(const std::string& Path, std::string_view Bytes);

// fsync of the directory Dir.
TResult FlushDirectory(const std::string& Dir);
