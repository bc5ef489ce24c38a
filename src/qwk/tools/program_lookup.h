// Finding a program file along PATH.
#pragma once

#include <string>
#include <string_view>

// The first "<entry>/<Name>" along PathValue (entries separated by ':') that is an
// executable regular file, or empty. Only absolute entries are searched: empty and
// relative entries (which mean the current directory, or a place that moves with it) are
// skipped, so a file planted in the current directory is never found.
std::string FindProgram(std::string_view Name, std::string_view PathValue);
// The same along the PATH of the environment.
std::string FindProgram(std::string_view Name);
