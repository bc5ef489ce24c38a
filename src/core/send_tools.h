// Whether the archivers a send needs were found at start-up, and how to tell the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// The warning for missing archivers, with how to install them.
std::string MissingToolText(const std::vector<const char*>& Tools);

// Fails, with MissingToolText of those missing, when zip or unzip was not found along PATH
// (ArchiverSettings); unzip only when the packet <QWK name>.REP exists (or no name is given).
TResult CheckSendTools(std::string_view QwkName = {});
