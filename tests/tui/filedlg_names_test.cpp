/*
 * Checks what the file dialogs do with names: wildcard matching, path expansion, directory listing
 * and the input history. The string functions run from tables of cases, while the listing tests
 * build a real scratch directory and compare the filled vector of TSearchRec with one flat string
 * made by Names. Listing and details are two steps: ReadDirectory gives names and kinds, and
 * StatEntry later fills in size and time for a single entry. The history is reached through free
 * functions and outlives a test, so its test clears it at both ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/files.h"
#include "support/scratch_dir.h"
#include "tui/dialogs/dir_search.h"
#include "tui/dialogs/history_list.h"

namespace {

// The DOS habits are the odd cases: "*.*" takes "Makefile", which has no dot, and "readme.*" takes
// "README", so a final ".*" may stand for nothing. A star may match an empty run, as in "*.txt"
// with ".txt", but "a*b*c" fails on "aXXbYY" because no c is left for the last letter.
TEST(FileDlgWildcard, MatchesDosStyleWithoutRegardToCase) {
  struct Case { const char* Pattern; const char* Name; bool Match; };
  const Case cases[] = {
      {"*.Kor", "garden.kor", true},  {"*.Kor", "GARDEN.KOR", true},
      {"*.Kor", "garden.Kor", true},  {"*.Kor", "garden.kor.bak", false},
      {"*.Kor", "garden.korx", false}, {"*.Kor", "kor", false},
      {"*.*", "Makefile", true},      {"*.*", "a.b.c", true},
      {"readme.*", "README", true},   {"readme.*", "readme.txt", true},
      {"?.txt", "a.txt", true},       {"?.txt", "ab.txt", false},
      {"a*b*c", "aXXbYYc", true},     {"a*b*c", "aXXbYY", false},
      {"*", "anything", true},        {"*.txt", ".txt", true},
      {"\xE9*", "\xC9t\xE9", false},  // only ASCII letters fold
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatch(c.Pattern, c.Name), c.Match) << c.Pattern << " vs " << c.Name;
  EXPECT_TRUE(IsWild("*.Kor"));
  EXPECT_TRUE(IsWild("a?"));
  EXPECT_FALSE(IsWild("plain.kor"));
}

// A relative name is joined to the base, with or without a slash between them, and then "." and
// ".." are worked off: "../x/./y.kor" in "/home/u/" drops "u" and gives "/home/x/y.kor". Going up
// from the root stays at the root, and a final slash is removed, so an empty name gives the base
// without its slash.
TEST(FileDlgPath, ExpandsAndNormalises) {
  struct Case { const char* Name; const char* Base; const char* Expected; };
  const Case cases[] = {
      {"a.kor", "/home/u/", "/home/u/a.kor"},
      {"a.kor", "/home/u", "/home/u/a.kor"},
      {"../x/./y.kor", "/home/u/", "/home/x/y.kor"},
      {"/etc//passwd", "/home/u/", "/etc/passwd"},
      {"..", "/", "/"},
      {"../../..", "/a/", "/"},
      {"sub/", "/a/", "/a/sub"},
      {"", "/a/b/", "/a/b"},
  };
  for (const auto& c : cases) EXPECT_EQ(FExpand(c.Name, c.Base), c.Expected) << c.Name;
  // Without a base the current directory is used. The plain joining here holds because CurrentDir
  // ends in a slash.
  EXPECT_EQ(FExpand("x"), CurrentDir() + "x");
  EXPECT_EQ(WithSlash("/a"), "/a/");
  EXPECT_EQ(WithSlash("/a//"), "/a/");
  std::string dir, name;
  SplitPath("/a/b/c.kor", dir, name);
  EXPECT_EQ(dir, "/a/b/");
  EXPECT_EQ(name, "c.kor");
  // The slash stays with the directory, so dir + name gives the path back. Here dir still holds
  // "/a/b/" from the call before and has to be emptied.
  SplitPath("c.kor", dir, name);
  EXPECT_EQ(dir, "");
  EXPECT_EQ(name, "c.kor");
}

struct FileDlgNames : ::testing::Test {
  TScratchDir Scratch;
  std::string Dir;  // ends in '/'
  void SetUp() override {
    Scratch.Make("filedlg-names", false);
    Dir = Scratch.Str() + "/";
  }
  void TearDown() override { Scratch.Remove(); }
  void File(const std::string& name, const std::string& text = "x") { WriteFile(Dir + name, text); }
  // A failed ASSERT_EQ leaves just this helper, and the calling test goes on without the
  // directory.
  void SubDir(const std::string& name) { ASSERT_EQ(mkdir((Dir + name).c_str(), 0755), 0); }
};

// Keeps the order of the list and marks directories with a slash, so one comparison checks names,
// kinds and sorting together.
std::string Names(const std::vector<TSearchRec>& list) {
  std::string s;
  for (const auto& r : list) s += r.Name + (r.IsDir ? "/ " : " ");
  return s;
}

// The order of "archive.kor" before "Sub" shows that sorting ignores case, as plain byte order
// would put the capital S first.
TEST_F(FileDlgNames, ListsMatchingFilesThenUpThenDirectoriesSorted) {
  File("zeta.kor", "12345");
  File("Alpha.KOR");
  File("beta.Kor");
  File("notes.txt");
  File(".hidden.kor");
  SubDir("Sub");
  SubDir("archive.kor");  // a directory is listed whatever its name
  SubDir(".git");
  std::vector<TSearchRec> list;
  std::string error;
  ASSERT_TRUE(ReadDirectory(Dir, "*.Kor", list, error)) << error;
  EXPECT_EQ(Names(list), "Alpha.KOR beta.Kor zeta.kor ../ archive.kor/ Sub/ ");
  // Size and time wait until the entry is shown in detail.
  EXPECT_FALSE(list[2].HaveStat);
  // The entry holds a bare name, so the directory has to be passed again. list[2] is zeta.kor with
  // its five bytes.
  StatEntry(Dir, list[2]);
  EXPECT_EQ(list[2].Size, 5u);
  EXPECT_NE(list[2].Time, 0);
  ASSERT_TRUE(ReadDirectory(Dir, "*.txt", list, error));
  EXPECT_EQ(Names(list), "notes.txt ../ archive.kor/ Sub/ ");
  // Names that begin with a dot stay out until the pattern itself begins with one, and that goes
  // for the directory .git too.
  ASSERT_TRUE(ReadDirectory(Dir, ".*", list, error));
  EXPECT_EQ(Names(list), ".hidden.kor ../ .git/ archive.kor/ Sub/ ");

  std::vector<std::string> subs;
  ASSERT_TRUE(ReadSubdirectories(Dir, subs, error));
  EXPECT_EQ(subs, (std::vector<std::string>{"archive.kor", "Sub"}));
}

TEST_F(FileDlgNames, LinksAreListedAsWhatTheyPointTo) {
  SubDir("real");
  File("target.kor", "abc");
  // The targets are relative, and the system resolves them from the directory holding the link, so
  // "real" means Dir + "real".
  ASSERT_EQ(symlink("real", (Dir + "linked").c_str()), 0);
  ASSERT_EQ(symlink("target.kor", (Dir + "alias.kor").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (Dir + "dangling.kor").c_str()), 0);
  std::vector<TSearchRec> list;
  std::string error;
  ASSERT_TRUE(ReadDirectory(Dir, "*.kor", list, error)) << error;
  EXPECT_EQ(Names(list), "alias.kor dangling.kor target.kor ../ linked/ real/ ");
  StatEntry(Dir, list[0]);
  EXPECT_EQ(list[0].Size, 3u);  // the size of what the link points to
  StatEntry(Dir, list[1]);      // a dangling link: the link itself
  EXPECT_TRUE(list[1].HaveStat);
  EXPECT_NE(list[1].Time, 0);
}

TEST_F(FileDlgNames, RootHasNoUpEntryAndMissingDirectoryReportsError) {
  std::vector<TSearchRec> list;
  std::string error;
  ReadDirectory("/", "*.nothing-matches", list, error);
  for (const auto& r : list) EXPECT_NE(r.Name, "..");
  // The list still holds the entries of the root, which the failing call has to replace.
  EXPECT_FALSE(ReadDirectory(Dir + "missing/", "*.*", list, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Names(list), "../ ");  // still a way back up
}

TEST_F(FileDlgNames, UnreadableDirectoryReportsError) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  SubDir("locked");
  File("locked/a.kor");
  chmod((Dir + "locked").c_str(), 0);
  std::vector<TSearchRec> list;
  std::string error;
  EXPECT_FALSE(ReadDirectory(Dir + "locked/", "*.kor", list, error));
  // Given back before the last check, so that TearDown can remove the directory and its file.
  chmod((Dir + "locked").c_str(), 0755);
  EXPECT_FALSE(error.empty());
}

TEST(FileDlgHistory, MostRecentFirstWithoutDuplicatesPerList) {
  ClearHistory();
  HistoryAdd(100, "a.kor");
  HistoryAdd(100, "b.kor");
  // Adding a name again moves it to the front: a, b, a leaves a.kor at 0 and b.kor at 1. The empty
  // string added next is not stored.
  HistoryAdd(100, "a.kor");
  HistoryAdd(100, "");
  HistoryAdd(101, "other");
  ASSERT_EQ(HistoryCount(100), 2);
  EXPECT_EQ(HistoryStr(100, 0), "a.kor");
  EXPECT_EQ(HistoryStr(100, 1), "b.kor");
  EXPECT_EQ(HistoryStr(100, 2), "");
  EXPECT_EQ(HistoryCount(101), 1);
  EXPECT_EQ(HistoryCount(7), 0);
  // Five more than the list holds: the oldest five fall out and the last one added stands at index
  // 0.
  for (int i = 0; i < MaxHistoryEntries + 5; ++i) HistoryAdd(1, std::to_string(i));
  EXPECT_EQ(HistoryCount(1), MaxHistoryEntries);
  EXPECT_EQ(HistoryStr(1, 0), std::to_string(MaxHistoryEntries + 4));
  ClearHistory();
  EXPECT_EQ(HistoryCount(100), 0);
}

}  // namespace
