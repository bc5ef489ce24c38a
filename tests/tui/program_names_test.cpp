// The framework calls the program by the names the program hands it.
#include <errno.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/captured_stderr.h"
#include "support/scratch_dir.h"
#include "tui/driver/program_names.h"
#include "tui/driver/signals.h"
#include "tui/editor/emergency_dirs.h"

namespace fs = std::filesystem;

namespace {

// The names, the environment variable and the emergency directories belong to the whole process,
// so TearDown resets them for the tests that follow. It runs while Scratch still exists.
struct ProgramNamesTest : ::testing::Test {
  TScratchDir Scratch{"names", false};
  void TearDown() override {
    SetProgramNames({});
    unsetenv("XDG_STATE_HOME");
    SetEmergencyDirs({}, "");  // no other test saves outside its scratch directory
  }
};

// Returns what the report prints to stderr. The tests also call it once and ignore the result, so
// that saves noted earlier do not show up in the exact comparison that follows.
std::string Reported() { return CapturedStderr(ReportEmergencySaves); }

TEST_F(ProgramNamesTest, EmergencySavesAreToldAndKeptUnderTheHandedName) {
  SetProgramNames({"mailtool", "MAILTOOL_CLIPBOARD"});
  EXPECT_STREQ(ProgramNames().ClipboardVariable, "MAILTOOL_CLIPBOARD");
  Reported();
  NoteEmergencySave("/x/list.Kor.save");
  EXPECT_EQ(Reported(), "mailtool: unsaved text written to /x/list.Kor.save\n");

  setenv("XDG_STATE_HOME", Scratch.Path().c_str(), 1);
  PrepareEmergencyDirs(true);
  ASSERT_GE(EmergencyFallbackCount(), 1u);
  EXPECT_STREQ(EmergencyFallbackDir(0), (Scratch.Path() / "mailtool").c_str());

  // With no directories given, one is made under the base path when first asked for. Its name
  // starts with the program's name and the user id; rfind from position 0 returns 0 only for such
  // a prefix, and the rest is left open.
  SetEmergencyDirs({}, Scratch.Path().string());
  const char* made = EmergencyFallbackDir(0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(fs::path(made).filename().string().rfind("mailtool-" + std::to_string(getuid()) + "-", 0), 0u)
      << made;
}

TEST_F(ProgramNamesTest, WithoutNamesTheFrameworkUsesTheNameItWasStartedByAndNoVariable) {
  SetProgramNames({});
  EXPECT_STREQ(ProgramNames().Name, program_invocation_short_name);
  EXPECT_EQ(ProgramNames().ClipboardVariable, nullptr);
  Reported();
  NoteEmergencySave("f");
  EXPECT_EQ(Reported(), std::string(program_invocation_short_name) + ": unsaved text written to f\n");
}

}  // namespace
