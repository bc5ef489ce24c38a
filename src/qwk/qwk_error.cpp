/*
 * Holds one shared reason string; each setter replaces it, and the returned reference shows later
 * changes.
 */
#include "qwk/qwk_error.h"

#include <cstring>

namespace {
std::string LastError;
}

const std::string& QwkLastError() { return LastError; }

void SetQwkError(std::string reason) { LastError = std::move(reason); }

void SetQwkErrno(std::string_view what, int err) {
  LastError = std::string(what) + ": " + std::strerror(err);
}
