#include <gtest/gtest.h>

#include <string>

#include "support/results.h"
#include "qwk/archive/zip_library.h"

namespace {

// A library that cannot be opened, and one that opens but is not libzip: both refused with
// the library's name and dlerror's reason, and nothing filled in.
TEST(ZipLibraryTest, UnloadableLibrariesAreRefusedWithTheReason) {
  struct {
    const char* Soname;
    const char* Reason;
  } cases[] = {
      {"libkormail-none.so.9", "libkormail-none.so.9: cannot open shared object file"},
      {"libz.so.1", "zip_open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Soname);
    TZipLibrary lib{};
    const TResult loaded = LoadZipLibrary(c.Soname, &lib);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(lib.Open, nullptr);
    const std::string& why = loaded.Reason();
    EXPECT_EQ(why.rfind(std::string("The ZIP library ") + c.Soname + " could not be loaded: ", 0), 0u) << why;
    EXPECT_NE(why.find(c.Reason), std::string::npos) << why;
  }
}

TEST(ZipLibraryTest, TheBuiltAgainstLibraryLoadsOnceAndStays) {
  const auto library = ZipLibrary();
  ASSERT_TRUE(library) << library.Reason();
  const TZipLibrary* first = *library;
  EXPECT_NE(first->Open, nullptr);
  EXPECT_NE(first->ErrorFini, nullptr);
  EXPECT_EQ(*ZipLibrary(), first);
}

}  // namespace
