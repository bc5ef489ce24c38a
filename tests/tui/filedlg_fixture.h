// An application on the memory driver, run from a scratch directory that is the current
// directory while a test runs; the test process's own directory and the history lists are
// put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tui/dialogs/dir_search.h"
#include "tui/dialogs/history_list.h"
#include "app_fixture.h"

struct FileDlgFixture : AppFixture<> {
  std::string Dir;
  std::string SavedCwd;

  void SetUp() override {
    char tmpl[] = "/tmp/filedlg_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = std::string(tmpl) + "/";
    SavedCwd = CurrentDir();
    ASSERT_EQ(chdir(Dir.c_str()), 0);
    ClearHistory();
    AppFixture::SetUp();
  }
  void TearDown() override {
    AppFixture::TearDown();
    ClearHistory();
    ASSERT_EQ(chdir(SavedCwd.c_str()), 0);
    std::string cmd = "rm -rf '" + Dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
};
