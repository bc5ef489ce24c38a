// Runs the whole application on the memory driver, in a scratch start directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "app/listing_app.h"
#include "support/scratch_dir.h"
#include "tui/driver/memory_driver.h"

struct AppTest : ::testing::Test {
  TMemoryDriver Driver{80, 25};
  TScratchDir Scratch;
  std::filesystem::path Dir;

  void SetUp() override {
    Scratch.Make("app", true);
    Dir = Scratch.Path();
    TProgram::Driver = &Driver;
  }
  void TearDown() override {
    TProgram::Driver = nullptr;
    Scratch.Remove();
  }
  // Queues the keys that close the welcome dialog, then runs the whole program with the
  // events the test queued after it.
  void RunApp() {
    ListingApp.Init();
    ListingApp.Run();
    ListingApp.Done();
  }
};
