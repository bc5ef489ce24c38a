// Recovery copies: when they are written, what they hold, when they go, and what opening
// a file or starting offers.
#include <sys/stat.h>
#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/files.h"
#include "support/scratch_dir.h"
#include "tui/editor/emergency_dirs.h"
#include "tui/editor/file_editor.h"
#include "tui/editor/recovery_keeper.h"
#include "tui/editor_fixture.h"

namespace fs = std::filesystem;

namespace {

struct RecoveryTest : ::testing::Test {
  TScratchDir Scratch;
  fs::path Dir, Copies;
  std::chrono::steady_clock::time_point Now{};
  TRecoverySettings SavedSettings = RecoverySettings;
  TEditorDialog SavedDialog;
  std::vector<int> Asked;
  std::vector<TEditorRecoveryFound> Found;
  uint16_t Answer = cmCancel;

  void SetUp() override {
    Scratch.Make("recovery", false);
    Dir = Scratch.Path();
    SetEmergencyDirs({(Dir / "state").string()}, "");
    Copies = Dir / "state" / "recovery";
    RecoverySettings = TRecoverySettings();
    RecoverySettings.Enabled = true;
    RecoveryClock = [this] { return Now; };
    SavedDialog = EditorDialog;
    EditorDialog = [this](int d, void* info) -> uint16_t {
      Asked.push_back(d);
      if (d == edRecoveryFound) Found.push_back(*static_cast<TEditorRecoveryFound*>(info));
      return d == edRecoveryFound ? Answer : cmCancel;
    };
  }
  void TearDown() override {
    RecoveryFlush(false);
    RecoverySettings = SavedSettings;
    RecoveryClock = [] { return std::chrono::steady_clock::now(); };
    EditorDialog = SavedDialog;
    SetEmergencyDirs({}, "");
    Scratch.Remove();
  }
  std::unique_ptr<TFileEditor> Open(const fs::path& p) {
    return std::make_unique<TFileEditor>(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr,
                                         p.empty() ? std::string() : p.string());
  }
  void Pass(int ms) { Now += std::chrono::milliseconds(ms); }
  // One idle step; when it asks to be called again in 1 ms because the writer is a part
  // behind, the writer's work first, so that what the steps take does not race its thread.
  // 0: call again now (a slice was taken, or the writer has caught up).
  int Step() {
    const int wait = RecoveryIdle();
    return wait == 1 && RecoveryWaitForWriter() ? 0 : wait;
  }
  // Keys as the event loop hands them on: the idle step runs after each.
  void Type(TFileEditor& e, const std::string& s) {
    for (char c : s) {
      Feed(e, Typed(std::string(1, c)));
      Step();
    }
  }
  // N idle steps, each taking a slice: the writer is never behind at a step.
  void TakeSlices(int n) {
    RecoveryWaitForWriter();
    for (int i = 0; i < n; ++i) {
      if (RecoveryIdle() != 0) return ADD_FAILURE() << "no slice taken at step " << i + 1;
      RecoveryWaitForWriter();
    }
  }
  // Idle steps until nothing is left to do now, then the writer's work.
  void Idle() {
    for (int i = 0; Step() == 0; ++i)
      if (i == 1000000) return ADD_FAILURE() << "the idle steps do not end";
    RecoveryFlush(false);
    RecoveryIdle();
  }
  std::vector<fs::path> CopyFiles() {
    std::vector<fs::path> out;
    if (fs::exists(Copies))
      for (auto& f : fs::directory_iterator(Copies)) out.push_back(f.path());
    return out;
  }
  // A copy as a run that has ended would have left it.
  fs::path LeftCopy(const std::string& fileName, const std::string& text, const char* leaf = "1-1.copy") {
    fs::create_directories(Copies);
    std::string header = RecoveryHeader(fileName, TTextEncoding::Cp437, false, 0, text.size());
    size_t owner = header.find("owner ");
    size_t end = header.find('\n', owner);
    header.replace(owner, end - owner, "owner 999999999 1 " + header.substr(header.rfind(' ', end) + 1, end - header.rfind(' ', end) - 1));
    WriteFile(Copies / leaf, header + text);
    return Copies / leaf;
  }
};

std::string TextOf(const fs::path& copy) {
  std::string bytes = ReadFile(copy);
  TRecoveryCopy c;
  size_t at = 0;
  if (!ParseRecoveryHeader(bytes, c, at)) return "<not a copy>";
  return bytes.substr(at);
}

TEST_F(RecoveryTest, ACopyIsWrittenAtAPauseOrAfterManyChangesAndGoesWithTheChanges) {
  WriteFile(Dir / "list.Kor", "old\n");
  auto e = Open(Dir / "list.Kor");
  Idle();
  EXPECT_TRUE(CopyFiles().empty()) << "an unmodified window has no copy";
  Type(*e, "new ");
  Pass(RecoverySettings.IdleMs - 1);
  Idle();
  EXPECT_TRUE(CopyFiles().empty()) << "no copy before the pause is over";
  Pass(1);
  Idle();
  ASSERT_EQ(CopyFiles().size(), 1u);
  EXPECT_EQ(TextOf(CopyFiles()[0]), "new old\n");
  EXPECT_EQ(fs::status(CopyFiles()[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // Typing on without a pause: a copy at the latest after MaxChanges changes.
  std::string more(RecoverySettings.MaxChanges - 1, 'x');
  Type(*e, more);
  Idle();
  EXPECT_EQ(TextOf(CopyFiles()[0]), "new old\n");
  Type(*e, "y");
  Idle();
  EXPECT_EQ(TextOf(CopyFiles()[0]), "new " + more + "yold\n");
  // Saved: the copy goes at once.
  ASSERT_TRUE(e->Save());
  RecoveryFlush(false);
  EXPECT_TRUE(CopyFiles().empty());
  // Modified again and closed without saving (No to "Save?"): it goes too.
  Type(*e, "z");
  Pass(RecoverySettings.IdleMs);
  Idle();
  EXPECT_EQ(CopyFiles().size(), 1u);
  e->Modified = false;
  e.reset();
  RecoveryFlush(false);
  EXPECT_TRUE(CopyFiles().empty());
  // A window that ends still modified (a crash does not even get here) keeps it.
  auto u = Open({});
  Type(*u, "untitled text");
  Pass(RecoverySettings.IdleMs);
  Idle();
  u.reset();
  RecoveryFlush(false);
  ASSERT_EQ(CopyFiles().size(), 1u);
  EXPECT_EQ(TextOf(CopyFiles()[0]), "untitled text");
}

TEST_F(RecoveryTest, ABigTextIsTakenInSlicesAndAnEditInBetweenStartsAgain) {
  RecoverySettings.SliceBytes = 1000;
  auto e = Open({});
  std::string text(10000, 'a');
  e->SetEditorText(text);
  e->Modified = true;
  RecoveryIdle();
  Pass(RecoverySettings.IdleMs);
  // A few slices, then a key: what was taken is dropped; the next pause takes the new text.
  TakeSlices(3);
  Type(*e, "b");
  for (int i = 0; i < 20; ++i) RecoveryIdle();
  RecoveryFlush(false);
  EXPECT_TRUE(CopyFiles().empty()) << "nothing, not even a temporary file, is left of it";
  Pass(RecoverySettings.IdleMs);
  Idle();
  ASSERT_EQ(CopyFiles().size(), 1u);
  EXPECT_TRUE(TextOf(CopyFiles()[0]) == "b" + text);
  // Keys typed behind the part taken so far: the copy goes on and holds them.
  e->SetCurPtr(e->BufLen, false);
  Type(*e, "c");
  Pass(RecoverySettings.IdleMs);
  TakeSlices(3);
  Type(*e, "de");
  Idle();
  ASSERT_EQ(CopyFiles().size(), 1u);
  EXPECT_TRUE(TextOf(CopyFiles()[0]) == "b" + text + "cde");
  TRecoveryCopy c;
  size_t at = 0;
  std::string bytes = ReadFile(CopyFiles()[0]);
  ASSERT_TRUE(ParseRecoveryHeader(bytes, c, at));
  EXPECT_EQ(c.TextSize, text.size() + 4) << "the header is the one of the text as it ended";
}

TEST_F(RecoveryTest, OpeningAFileOffersACopyNewerThanIt) {
  struct TCase {
    const char* Name;
    uint16_t Answer;
    bool OlderThanFile;
    std::string Text;   // the editor's afterwards
    bool Modified;
    bool CopyStays;
  };
  const TCase cases[] = {
      {"recover", cmYes, false, "typed before the crash\n", true, false},
      {"open the file as it is", cmCancel, false, "on disk\n", false, true},
      {"delete the copy", cmNo, false, "on disk\n", false, false},
      {"a copy older than the file is not offered", cmYes, true, "on disk\n", false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RecoveryWaitForWriter();  // the last case's window took its copy with it
    fs::remove_all(Copies);
    Asked.clear();
    WriteFile(Dir / "list.Kor", "on disk\n");
    fs::path copy = LeftCopy((Dir / "list.Kor").string(), "typed before the crash\n");
    struct timespec times[2] = {{0, UTIME_OMIT}, {c.OlderThanFile ? 2000000000 : 1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (Dir / "list.Kor").c_str(), times, 0), 0);
    times[1].tv_sec = 1500000000;
    ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
    Answer = c.Answer;
    auto e = Open(Dir / "list.Kor");
    EXPECT_EQ(Asked, c.OlderThanFile ? std::vector<int>{} : std::vector<int>{edRecoveryFound});
    EXPECT_EQ(e->Text(), c.Text);
    EXPECT_EQ(e->Modified, c.Modified);
    RecoveryFlush(false);
    EXPECT_EQ(fs::exists(copy), c.CopyStays);
    if (c.Answer == cmYes && !c.OlderThanFile) {
      // The window's own copy took the old one's place.
      ASSERT_EQ(CopyFiles().size(), 1u);
      EXPECT_EQ(TextOf(CopyFiles()[0]), c.Text);
      e->Modified = false;
    }
  }
}

TEST_F(RecoveryTest, AtStartTheCopiesOfUntitledAndOfClosedFilesAreOffered) {
  WriteFile(Dir / "list.Kor", "on disk\n");
  struct timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (Dir / "list.Kor").c_str(), old, 0), 0);
  LeftCopy("", "untitled one", "1-1.copy");
  LeftCopy((Dir / "list.Kor").string(), "named one", "1-2.copy");
  LeftCopy((Dir / "gone.Kor").string(), "of a file since deleted", "1-3.copy");
  // A copy cut short (a write that never finished is never renamed; this one was damaged).
  std::string whole = ReadFile(Copies / "1-1.copy");
  WriteFile(Copies / "1-4.copy", whole.substr(0, whole.size() - 3));
  // One that a running program writes is not offered: this process's own.
  auto mine = Open({});
  Type(*mine, "mine");
  Pass(RecoverySettings.IdleMs);
  Idle();
  Answer = cmYes;
  std::vector<std::unique_ptr<TFileEditor>> opened;
  std::vector<std::string> names;
  OfferRecoveryAtStart([&](const std::string& name) {
    names.push_back(name);
    opened.push_back(Open(name.empty() || fs::exists(name) ? fs::path(name) : fs::path()));
    if (!fs::exists(name)) opened.back()->FileName = name;
    return opened.back().get();
  });
  EXPECT_EQ(Found.size(), 3u);
  std::vector<std::string> texts;
  for (auto& e : opened) texts.push_back(e->Text());
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"named one", "of a file since deleted", "untitled one"}));
  for (auto& e : opened) EXPECT_TRUE(e->Modified);
  EXPECT_EQ(std::count(Asked.begin(), Asked.end(), edRecoveryFound), 3) << "opening asked again";
  for (auto& e : opened) e->Modified = false;
  mine->Modified = false;
}

}  // namespace
