// The reason of the last failure of a reply file or packet operation, for the caller to show.
#pragma once

#include <string>
#include <string_view>

// Valid after an operation of this library reported failure; left alone by successes.
const std::string& QwkLastError();

void SetQwkError(std::string reason);
// "<what>: <strerror(err)>"
void SetQwkErrno(std::string_view what, int err);
