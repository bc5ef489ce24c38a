// An application on the memory driver, run from a scratch directory that is the current
// directory while a test runs; the test process's own directory and the history lists are
// put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"
#include "support/screen.h"
#include "tui/dialogs/dir_search.h"
#include "tui/dialogs/history_list.h"
#include "program_fixture.h"

struct FileDlgFixture : AppFixture<> {
  TScratchDir Scratch;
  std::string Dir;  // ends in '/'

  void SetUp() override {
    Scratch.Make("filedlg", true);
    Dir = Scratch.Str() + "/";
    ClearHistory();
    AppFixture::SetUp();
  }
  void TearDown() override {
    AppFixture::TearDown();
    ClearHistory();
    Scratch.Remove();
  }
  // A shot of the screen with the random part of the scratch directory's name masked, so
  // that a picture can show it.
  TScreenShot Screen() const {
    return Masked(Shot(Driver), Scratch.Path().filename().string(), "kormail-filedlg-XXXXXX");
  }
};
