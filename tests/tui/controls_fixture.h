// A running application on the memory driver for the control tests.
#pragma once

#include <gtest/gtest.h>

#include "tui/driver/memory_driver.h"
#include "tui/program.h"

struct ControlsTest : ::testing::Test {
  TMemoryDriver Driver{80, 25};
  TApplication App;
  void SetUp() override {
    TProgram::Driver = &Driver;
    App.Init();
  }
  void TearDown() override {
    App.Done();
    TProgram::Driver = nullptr;
  }
};
