// A framework application of type TApp (a bare TApplication unless given) on the memory
// driver, initialised for each test and shut down after it. The Korla Mail application
// itself runs in tests/app/app_fixture.h.
#pragma once

#include <gtest/gtest.h>

#include "tui/driver/memory_driver.h"
#include "tui/program.h"

template <class TApp = TApplication>
struct AppFixture : ::testing::Test {
  TMemoryDriver Driver{80, 25};
  TApp App;
  void SetUp() override {
    TProgram::Driver = &Driver;
    App.Init();
  }
  void TearDown() override {
    App.Done();
    TProgram::Driver = nullptr;
  }
};
