// The scratch directory the tests run in: it must go away whole, whatever a test did to it.
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// Mode 0 on inner and 0500 on ro keep an ordinary user from listing or deleting what is inside.
// Removal works because OpenUp adds the owner's permissions to a directory before it goes down
// into it, and remove_all runs after that.
TEST(ScratchDir, EnteredDirectoryIsLeftAndRemovedWithLockedContents) {
  const fs::path before = fs::current_path();
  fs::path made;
  {
    TScratchDir dir("selftest", true);
    made = dir.Path();
    EXPECT_EQ(fs::current_path(), made);
    fs::create_directories("ro/inner");
    WriteFile("ro/inner/file", "x");
    fs::create_symlink(before, "link");  // followed by nothing on removal
    ASSERT_EQ(chmod("ro/inner", 0), 0);
    ASSERT_EQ(chmod("ro", 0500), 0);
  }
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_FALSE(fs::exists(made));
  EXPECT_TRUE(fs::exists(before)) << "the link's target is untouched";
}

TEST(ScratchDir, MakeAgainReplacesTheFirstAndRemoveIsIdempotent) {
  TScratchDir dir;
  dir.Make("selftest", false);
  // Copied, since Path() returns a reference to the member that the second Make overwrites.
  const fs::path first = dir.Path();
  dir.Make("selftest", false);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::is_directory(dir.Path()));
  EXPECT_NE(dir.Path(), first);
  const fs::path second = dir.Path();
  dir.Remove();
  // Dir is already empty here, so this call returns at once.
  dir.Remove();
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(dir.Path().empty());
}

TEST(ScratchDir, FailedMkdtempThrowsAndMissingFilesDoNotReadAsEmpty) {
  TScratchDir dir;
  // The slashes in the tag put the pattern below a directory that does not exist. Make throws
  // before it sets Dir, so the destructor has nothing to delete.
  EXPECT_THROW(dir.Make("no/such/parent", false), std::system_error);
  EXPECT_TRUE(dir.Path().empty());
  TScratchDir ok("selftest", false);
  EXPECT_THROW(ReadFile(ok.Path() / "missing"), std::runtime_error);
  EXPECT_THROW(WriteFile(ok.Path() / "no" / "dir", "x"), std::runtime_error);
  // The length of 4 keeps the NUL and the bytes after it; without it the string would end at "a".
  WriteFile(ok.Path() / "bytes", std::string("a\0\r\n", 4));
  EXPECT_EQ(ReadFile(ok.Path() / "bytes"), std::string("a\0\r\n", 4));
}

}  // namespace
