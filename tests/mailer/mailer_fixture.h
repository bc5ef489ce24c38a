// Shared pieces of the mailer tests: the example listing, a scratch directory with PATH
// under the test's control, and a minimal application on the memory driver.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/core_fixture.h"
#include "mailer/listing_mailer.h"
#include "core/settings.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/record/stamps.h"
#include "support/example_listing.h"
#include "support/files.h"
#include "support/scratch_dir.h"
#include "tui/driver/memory_driver.h"
#include "tui/program.h"

namespace mailer_test {

using core_test::ExampleBody;
using core_test::ExampleMessage;

inline void SetExampleDetails(TListingMailer& M) {
  const TListingFields& f = example::Fields;
  using V = std::string_view;
  M.SetDetails(V(f.ConfNo), V(f.ShortName), V(f.ConfName), V(f.Moderator), V(f.ModeratorBBS), V(f.EntryDate));
}


// Each test runs in a fresh directory; cwd, PATH, the archiver settings, the clock and
// HeaderLine are put back afterwards.
class TScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scratch.Make("mailer", true);
    Dir = Scratch.Str();
    const char* path = getenv("PATH");
    OldPath = path ? path : "";
    OldSettings = ArchiverSettings;
    OldHeaderLine = HeaderLine;
    SetStampClock([] { return TStampTime{2024, 3, 5, 9, 7}; });
  }
  void TearDown() override {
    SetStampClock({});
    HeaderLine = OldHeaderLine;
    ArchiverSettings = OldSettings;
    setenv("PATH", OldPath.c_str(), 1);
    Scratch.Remove();
  }
  // A PATH holding only a scratch bin directory with links to the tools asked for.
  void UsePathWith(bool zip, bool unzip) {
    std::string bin = Dir + "/bin";
    std::filesystem::remove_all(bin);
    std::filesystem::create_directories(bin);
    if (zip) std::filesystem::create_symlink(FindTool("zip"), bin + "/zip");
    if (unzip) std::filesystem::create_symlink(FindTool("unzip"), bin + "/unzip");
    setenv("PATH", bin.c_str(), 1);
  }
  std::string FindTool(const char* name) {
    for (const char* d : {"/usr/bin", "/bin", "/usr/local/bin"}) {
      std::string p = std::string(d) + "/" + name;
      if (access(p.c_str(), X_OK) == 0) return p;
    }
    ADD_FAILURE() << name << " is not installed";
    return "/nonexistent";
  }

  TScratchDir Scratch;
  std::string Dir, OldPath;
  TArchiverSettings OldSettings;
  const char* OldHeaderLine = nullptr;
};

class TTestApp : public TApplication {
 public:
  TMenuBar* InitMenuBar(TRect r) override {
    r.B.Y = r.A.Y + 1;
    auto menu = std::make_shared<TMenu>();
    return new TMenuBar(r, menu);
  }
  TStatusLine* InitStatusLine(TRect r) override {
    r.A.Y = r.B.Y - 1;
    return new TStatusLine(r, {TStatusDef{0, 0xFFFF, {{"~Alt-X~ Exit", kbAltX, cmQuit}}}});
  }
};

// The scratch directory plus an application on an 80x25 memory driver. The mailer under
// test is a fresh object made ready with Init, on a PATH with both tools.
class TAppTest : public TScratchTest {
 protected:
  void SetUp() override {
    TScratchTest::SetUp();
    TProgram::Driver = &Driver;
    App.Init();
    UsePathWith(true, true);
    Mailer.Init();
  }
  void TearDown() override {
    Mailer.Done();
    App.Done();
    TProgram::Driver = nullptr;
    TScratchTest::TearDown();
  }
  // The screen rows as text, for failure messages.
  std::string Screen() const { return Driver.Screen(); }

  TMemoryDriver Driver{80, 25};
  TTestApp App;
  TListingMailer Mailer;
};

// TAppTest with the mailer as Ask leaves it for the example listing: its details, the
// user's name and the upload header line.
class TExampleSendTest : public TAppTest {
 protected:
  void SetUp() override {
    TAppTest::SetUp();
    SetExampleDetails(Mailer);
    Mailer.SendOptions.UserID = "Ann Example";
    HeaderLine = UploadHeader;
  }
};

}  // namespace mailer_test
