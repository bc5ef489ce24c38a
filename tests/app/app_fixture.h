// Runs the whole Korla Mail application on the memory driver, in a scratch start directory.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "app/listing_app.h"
#include "support/scratch_dir.h"
#include "tui/editor/emergency_dirs.h"
#include "tui/driver/memory_driver.h"

struct AppTest : ::testing::Test {
  TMemoryDriver Driver{80, 25};
  TScratchDir Scratch;
  std::filesystem::path Dir;

  void SetUp() override {
    Scratch.Make("app", true);
    Dir = Scratch.Path();
    // The settings file of the run lies in the scratch directory, never in the user's home.
    setenv("XDG_CONFIG_HOME", (Dir / "config").c_str(), 1);
    // So do the recovery copies.
    setenv("XDG_STATE_HOME", (Dir / "state").c_str(), 1);
    PrepareEmergencyDirs(true);
    TProgram::Driver = &Driver;
  }
  void TearDown() override {
    TProgram::Driver = nullptr;
    Scratch.Remove();
  }
  // Runs the whole program on the events the test queued. The welcome dialog is the first
  // thing on the screen, so a test's first event usually closes it (kbEnter).
  void RunApp() {
    ListingApp.Init();
    ListingApp.Run();
    ListingApp.Done();
  }
};
