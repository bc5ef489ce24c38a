// Text from outside (file names, a message's fields, reasons that quote them, environment
// values) on its way to a terminal, on standard output or standard error: nothing in it
// may act on the terminal. Each control character becomes '?': C0 (below 0x20) and DEL,
// and C1 (U+0080 to U+009F; in an 8-bit locale the bytes 0x80 to 0x9F). Under UTF-8 a byte
// that is not part of a well-formed character becomes '?' too, so it cannot join what
// follows; everything else is kept byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The locale's encoding (LocaleIsUtf8). KeepLineFeeds: a message of several lines keeps
// its line feeds (a name never does).
std::string CleanForTerminal(std::string_view Text, bool KeepLineFeeds = false);
std::string CleanForTerminal(std::string_view Text, bool Utf8, bool KeepLineFeeds);
// The same on Size bytes at In, written to Out (never more than Size bytes; Out may be In).
// Returns the length written. Async-signal-safe.
size_t CleanTerminalBytes(const char* In, size_t Size, char* Out, bool Utf8, bool KeepLineFeeds);
