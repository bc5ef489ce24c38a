// Where emergency saves go when a file's own directory (for an untitled text, the start
// directory) takes none, in this order: $XDG_STATE_HOME/<program>/ (an absolute
// XDG_STATE_HOME; else ~/.local/state/<program>/; the name from program_names.h), then
// $HOME/, then a private directory (mode 0700) that is made under /tmp when first needed. The names are prepared beforehand;
// what runs at save time only makes directories and copies bytes, so that a signal
// handler may call it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reads the environment and prepares the list (once; again when asked with Again).
void PrepareEmergencyDirs(bool Again = false);
// For tests: these directories in this order (each made at need with its missing parents),
// then a private directory under PrivateParent (none when empty).
void SetEmergencyDirs(const std::vector<std::string>& Dirs, const std::string& PrivateParent);

// How many fallback directories there are, and the i-th, made when missing (the private
// one is made once, afresh: never one that was there already). Null when it cannot be had.
size_t EmergencyFallbackCount();
const char* EmergencyFallbackDir(size_t I);

// The state directory (the first of the list unless that is the private one), made when
// missing; null when there is none. Not for a signal handler.
const char* EmergencyStateDir();

// Removes the private directory again if it was made and holds nothing (a save that failed
// there too, say at a file-size limit). Async-signal-safe.
void TidyEmergencyDirs();

// The longest file name the system takes in a directory.
constexpr size_t EmergencyNameMax = 255;
