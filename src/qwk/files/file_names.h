// File names as DOS saw them: matched without regard to ASCII case, created in upper case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

bool EqualNoCase(std::string_view A, std::string_view B);
std::string UpperAscii(std::string_view S);

// The spelling of the directory entry that matches Name whatever its case: the exact
// spelling when it exists, else the first matching entry in byte order. Name may carry a
// directory part, which is taken as it is; only the last component is matched loosely.
std::optional<std::string> FindEntry(std::string_view Name);

// Every entry of Name's directory that matches its last component in any case, in byte order.
std::vector<std::string> FindEntries(std::string_view Name);

// Whether the packet <QWK name>.REP is there: an entry of any kind that matches it, a
// symbolic link only when its target exists (a link whose packet was uploaded and removed
// names where the next packet goes).
bool PacketExists(std::string_view QwkName);

// True when any entry (file, directory, ...) matches Name.
bool FileExists(std::string_view Name);
// Size of the matching entry; 0 when there is none or it is not a regular file.
uint32_t FileSizeOf(std::string_view Name);

// A QWK name becomes part of file names and of the archivers' argument lists: only 1 to 8
// letters, digits, '_' and '-', not starting with '-'.
bool IsSafeQwkName(std::string_view QwkName);
// Fails, saying what is allowed, for an unsafe name.
TResult CheckQwkName(std::string_view QwkName);

// Fails, naming both, when two entries are spelled <QWK name>.REP (or .MSG) in different
// cases: which one is the packet cannot be told, and either choice leaves the other behind.
TResult CheckNoCaseTwins(std::string_view QwkName);
