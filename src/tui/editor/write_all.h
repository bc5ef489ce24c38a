// Writing a whole buffer to a file descriptor. Async-signal-safe: an emergency save calls it.
#pragma once

#include <string_view>

// Writes all of data, again after an interruption; false with errno set when the system
// refuses (EIO when it takes nothing).
bool WriteAll(int fd, std::string_view data);
