// The central directory read by hand agrees with libzip's reading of the same archives, made
// by Info-ZIP zip in its forms (ZIP64, a comment, stored and deflated members), and what is
// no archive is refused, saying so.
#include "qwk/archive/zip_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qwk/tools/run_tool.h"
#include "qwk/archive/zip_library.h"
#include "qwk_fixture.h"

namespace {
using namespace qwk_test;

class ZipDirectoryTest : public TQwkDirTest {};

// libzip's view of the archive: name, size, CRC-32, system, attributes.
std::vector<TZipEntry> ByLibzip(const std::string& Archive) {
  std::vector<TZipEntry> out;
  auto library = ZipLibrary();
  // EXPECT with a return by hand, because ASSERT works only in functions returning void. The empty
  // list then fails the caller's size check.
  EXPECT_TRUE(library) << library.Reason();
  if (!library) return out;
  const TZipLibrary* zip = *library;
  int code = 0;
  zip_t* archive = zip->Open(Archive.c_str(), ZIP_RDONLY, &code);
  EXPECT_NE(archive, nullptr) << Archive;
  if (!archive) return out;
  for (zip_int64_t i = 0, n = zip->GetNumEntries(archive, 0); i < n; ++i) {
    zip_stat_t st;
    zip->StatInit(&st);
    // ZIP_FL_ENC_RAW asks for the name's bytes as stored, without conversion, which is what a
    // reading by hand yields.
    EXPECT_EQ(zip->StatIndex(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st), 0);
    TZipEntry e;
    e.Name = st.name;
    e.Size = st.size;
    e.Crc = st.crc;
    zip->GetExternalAttributes(archive, static_cast<zip_uint64_t>(i), 0, &e.System, &e.ExternalAttributes);
    out.push_back(e);
  }
  // Closes the archive without writing. The names were copied into std::string before this, as
  // st.name points to memory the archive owns.
  zip->Discard(archive);
  return out;
}

TEST_F(ZipDirectoryTest, AgreesWithLibzip) {
  WriteFile("ZRK.MSG", Block("ZRK") + Message(3));
  WriteFile("big.txt", std::string(300000, 'x'));
  WriteFile("empty", "");
  symlink("ZRK.MSG", "link");
  const struct {
    const char* Name;
    std::vector<std::string> Args;
  } cases[] = {
      {"one member", {"-q", "a.zip", "ZRK.MSG"}},
      {"several, stored and deflated", {"-q", "b.zip", "ZRK.MSG", "big.txt", "empty"}},
      {"stored only", {"-q", "-0", "c.zip", "ZRK.MSG", "big.txt"}},
      {"ZIP64 forced", {"-q", "-fz", "d.zip", "ZRK.MSG", "big.txt"}},
      {"a link kept as a link", {"-q", "-y", "e.zip", "link", "ZRK.MSG"}},
  };
  for (const auto& c : cases) {
    TToolOutput out;
    ASSERT_EQ(RunToolArgs(ArchiverSettings.PkzipPath, c.Args, &out), 0) << c.Name << out.Stderr;
    // The archive's name follows the options: index 1 after a lone -q, index 2 when one of these
    // three comes next. A case with another option must be added here.
    const std::string archive = c.Args[c.Args[1] == "-0" || c.Args[1] == "-fz" || c.Args[1] == "-y" ? 2 : 1];
    std::vector<TZipEntry> mine;
    ASSERT_TRUE(ReadZipDirectory(archive, &mine)) << c.Name;
    const std::vector<TZipEntry> theirs = ByLibzip(archive);
    // Stops here on a different count, since the loop indexes both lists by the size of mine.
    ASSERT_EQ(mine.size(), theirs.size()) << c.Name;
    for (size_t i = 0; i < mine.size(); ++i) {
      EXPECT_EQ(mine[i].Name, theirs[i].Name) << c.Name;
      EXPECT_EQ(mine[i].Size, theirs[i].Size) << c.Name << " " << mine[i].Name;
      EXPECT_EQ(mine[i].Crc, theirs[i].Crc) << c.Name << " " << mine[i].Name;
      EXPECT_EQ(mine[i].System, theirs[i].System) << c.Name;
      EXPECT_EQ(mine[i].ExternalAttributes, theirs[i].ExternalAttributes) << c.Name;
    }
  }
  // An archive comment after the directory.
  TToolOutput out;
  // zip -z reads the comment from its standard input, hence the shell and its pipe. The comment
  // follows the end record, so that record no longer closes the file and has to be searched for.
  ASSERT_EQ(RunToolArgs("/bin/sh", {"-c", "echo 'a comment' | " + ArchiverSettings.PkzipPath + " -q -z a.zip"}, &out), 0)
      << out.Stderr;
  std::vector<TZipEntry> mine;
  ASSERT_TRUE(ReadZipDirectory("a.zip", &mine));
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].Name, "ZRK.MSG");
}

TEST_F(ZipDirectoryTest, WhatIsNoArchiveIsRefused) {
  WriteFile("ZRK.MSG", Block("ZRK") + Message(3));
  ASSERT_EQ(RunToolArgs(ArchiverSettings.PkzipPath, {"-q", "a.zip", "ZRK.MSG"}), 0);
  const std::string zip = ReadFile("a.zip");
  // An end record without a comment takes 22 bytes. Cutting 30 removes it whole, so nothing marks
  // the file as an archive. The last case keeps the record but drops the directory headers, which
  // begin with PK 01 02, so the record points to a directory that is not there.
  const struct {
    const char* Name;
    std::string Bytes;
    const char* Says;
  } cases[] = {
      {"empty", "", "Not a zip archive"},
      {"text", "this is not a zip archive", "Not a zip archive"},
      {"cut short", zip.substr(0, zip.size() - 30), "Not a zip archive"},
      {"directory cut off", zip.substr(0, zip.find("PK\x01\x02")) + zip.substr(zip.size() - 22),
       "its central directory is damaged"},
  };
  for (const auto& c : cases) {
    WriteFile("x.zip", c.Bytes);
    std::vector<TZipEntry> entries;
    const TResult read = ReadZipDirectory("x.zip", &entries);
    EXPECT_FALSE(read) << c.Name;
    // The whole reason is compared, so the file name and the wording before the cause are fixed
    // too.
    EXPECT_EQ(read.Reason(), std::string("x.zip cannot be read as a ZIP archive: ") + c.Says) << c.Name;
  }
}

}  // namespace
