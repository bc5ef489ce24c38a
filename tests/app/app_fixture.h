// Runs the whole application on the memory driver, in a scratch start directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/listing_app.h"
#include "tui/driver/memory_driver.h"

struct AppTest : ::testing::Test {
  TMemoryDriver Driver{80, 25};
  std::filesystem::path OldDir, Dir;
  std::string OldPath;

  void SetUp() override {
    OldDir = std::filesystem::current_path();
    char tmpl[] = "/tmp/kormail-app-XXXXXX";
    Dir = mkdtemp(tmpl);
    std::filesystem::current_path(Dir);
    TProgram::Driver = &Driver;
  }
  void TearDown() override {
    TProgram::Driver = nullptr;
    std::filesystem::current_path(OldDir);
    std::filesystem::remove_all(Dir);
  }
  // Queues the keys that close the welcome dialog, then runs the whole program with the
  // events the test queued after it.
  void RunApp() {
    ListingApp.Init();
    ListingApp.Run();
    ListingApp.Done();
  }
};
