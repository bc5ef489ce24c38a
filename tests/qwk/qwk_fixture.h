// Scratch directories and module-state resets for the reply file and packet tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "qwk/record/reply_file.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/record/stamps.h"
#include "support/files.h"
#include "support/scratch_dir.h"

namespace qwk_test {

inline void WriteScript(const std::string& name, const std::string& body) {
  WriteFile(name, "#!/bin/sh\n" + body + "\n");
  chmod(name.c_str(), 0755);
}

// A 128-byte block: Text from byte 0, then blanks.
inline std::string Block(const std::string& text) {
  std::string b(QwkBlockSize, ' ');
  b.replace(0, std::min(text.size(), b.size()), text.substr(0, QwkBlockSize));
  return b;
}

// A message header block whose count field reads Count (as given, e.g. "  3" or "x").
inline std::string HeaderWithCount(const std::string& count) {
  std::string b = Block("*");
  b.replace(116, count.size(), count);
  return b;
}

// A message of Blocks blocks in all, filler bytes F in its text blocks.
inline std::string Message(unsigned blocks, char f = 'm') {
  return HeaderWithCount(std::to_string(blocks)) + std::string((blocks - 1) * QwkBlockSize, f);
}

// Runs each test in a fresh directory of its own, and puts the cwd, PATH and the module
// state back afterwards.
class TQwkDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scratch.Make("qwk", true);
    Dir = Scratch.Str();
    const char* path = getenv("PATH");
    OldPath = path ? path : "";
    SetStampClock([] { return TStampTime{2024, 3, 5, 9, 7}; });
    InitArchiverSettings();
  }
  void TearDown() override {
    if (ReplyFile.IsOpen()) (void)CloseReplyFile();
    SetReplyWriteFunction(nullptr);
    SetReplyFsyncFunction(nullptr);
    SetStampClock(nullptr);
    setenv("PATH", OldPath.c_str(), 1);
    InitArchiverSettings();
    Scratch.Remove();
  }

  // A directory of fake tools put first on PATH; the archivers are looked up again.
  void PutFirstOnPath(const std::string& toolDir) {
    setenv("PATH", (toolDir + ":" + OldPath).c_str(), 1);
    InitArchiverSettings();
  }

  TScratchDir Scratch;
  std::string Dir;
  std::string OldPath;
};

}  // namespace qwk_test
