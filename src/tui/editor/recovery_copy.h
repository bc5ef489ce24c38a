// Recovery copies on disk: the file format, who wrote a copy, and finding the copies that a
// run which ended without saving left behind.
//
// A copy lives in "<state dir>/recovery/" (the emergency save's state directory,
// emergency_dirs.h) as "<pid>-<process start time>-<n>.copy" (RecoveryCopyStem), made as ".<name>.tmp" and renamed into place, so a
// copy is always whole. It holds:
//   RECOVERY-COPY 1\n
//   owner <pid> <process start time> <boot id>\n
//   encoding <CP437|UTF-8> <bom 0|1> <stand-ins>\n
//   file <length>\n<the file's full name, empty for an untitled window>\n
//   text <length>\n<the editor's text, code page 437 as the editor holds it>
// and nothing after the text: a copy whose length does not match is not read.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"

struct TRecoveryCopy {
  std::string CopyPath;  // the copy file itself
  std::string FileName;  // the window's file, empty for an untitled one
  TTextEncoding Encoding = TTextEncoding::Cp437;
  bool Bom = false;
  uint64_t StandIns = 0;  // characters the text holds as stand-ins (their bytes not kept)
  uint64_t TextSize = 0;
  struct timespec Time {};  // when it was written
  bool OwnerAlive = false;  // the program that wrote it still runs
};

// Whether a is before b.
bool TimeBefore(const struct timespec& a, const struct timespec& b);

// "<state dir>/recovery", made (mode 0700) when missing; empty when there is no state
// directory to be had.
std::string RecoveryDir();

// "<pid>-<process start time>" of this process: a name no other running program takes
// (a name left by another boot's run is passed over when a copy is named).
const std::string& RecoveryCopyStem();

// The header of a copy of a text of textSize bytes written by this process.
std::string RecoveryHeader(std::string_view fileName, TTextEncoding encoding, bool bom, uint64_t standIns,
                           uint64_t textSize);

// Every whole copy in RecoveryDir(), newest first.
std::vector<TRecoveryCopy> ListRecoveryCopies();
// The copies left by programs that no longer run (newest first): of fileName, only those
// newer than the file (fileTime; any when the file is missing); of untitled windows, all
// (fileName empty).
std::vector<TRecoveryCopy> LeftRecoveryCopies(const std::string& fileName, const struct timespec* fileTime);
// Reads the copy's text; false when the copy is gone or not whole.
bool ReadRecoveryText(const TRecoveryCopy& copy, std::string& text);
bool DeleteRecoveryCopy(const TRecoveryCopy& copy);

// Parses a copy's bytes up to (not including) its text; false when they are not a copy's.
// headerLen is where the text begins.
bool ParseRecoveryHeader(std::string_view bytes, TRecoveryCopy& copy, size_t& headerLen);
