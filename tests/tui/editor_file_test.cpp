/*
 * Drives the editor from disk to buffer and back: a test writes real files into a scratch
 * directory, opens them, feeds keys, saves, and compares what is on disk afterwards. Questions to
 * the user pass through the global EditorDialog, which the fixture replaces with a recorder, so
 * tests check both the outcome and which dialogs led to it. Failures are mostly real ones, made
 * with permissions, resource limits or a tiny file system, often in a forked child because such
 * limits cannot be undone; a few come from swapping the FileCalls functions. Emergency saves are
 * tested with their fallback directories and their report, and a last test checks the window's
 * layout.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "support/captured_stderr.h"
#include "support/files.h"
#include "support/scratch_dir.h"
#include "tui/driver/program_names.h"
#include "tui/driver/signals.h"
#include "tui/editor/edit_window.h"
#include "tui/editor/emergency_dirs.h"
#include "tui/editor/file_backup.h"
#include "tui/editor/file_editor.h"
#include "tui/editor_fixture.h"

namespace fs = std::filesystem;

namespace {

// A scratch directory and an EditorDialog that records the questions and gives set answers.
struct FileEditorTest : ::testing::Test {
  TScratchDir Scratch;
  fs::path Dir;
  // Error is the errno that came with a file error, and 0 for a dialog that carries none.
  struct TAsked { int Dialog; std::string Name; int Error = 0; };
  std::vector<TAsked> Asked;
  uint16_t Answer = cmCancel;
  // What the user types into Save As; empty means that dialog is cancelled.
  std::string SaveAsName;
  TEditorDialog Saved;
  // Taken when the fixture is constructed, before SetUp, so a test may change the global flags
  // freely.
  uint16_t SavedFlags = EditorFlags;
  std::string SavedEmergencyDir = EmergencyDir;

  void SetUp() override {
    Scratch.Make("editor-file", false);
    Dir = Scratch.Path();
    // The child runs under another user id and must be able to create files here, or its saves
    // would fail for the wrong reason.
    fs::permissions(Dir, fs::perms::all);  // the unprivileged child works here too
    SetEmergencyDirs({}, "");  // no test saves outside its scratch directory
    Saved = EditorDialog;
    EditorDialog = [this](int d, void* info) -> uint16_t {
      std::string name;
      int error = 0;
      // What info points to depends on the dialog: a TEditorFileError for these four, a
      // std::string for the two below. For other dialogs nothing is read from it.
      if (d == edReadError || d == edWriteError || d == edCreateError || d == edBackupError) {
        auto* e = static_cast<TEditorFileError*>(info);
        name = e->FileName;
        error = e->Error;
      }
      if (d == edSaveModify || d == edNotRegularFile) name = *static_cast<std::string*>(info);
      // Recorded before any answer is given, so cancelled questions are listed too.
      Asked.push_back({d, name, error});
      // Here info is also the way back: the chosen name is written into the caller's string.
      if (d == edSaveAs) {
        if (SaveAsName.empty()) return cmCancel;
        *static_cast<std::string*>(info) = SaveAsName;
        return cmOK;
      }
      return Answer;
    };
  }
  void TearDown() override {
    SetEmergencyDirs({}, "");
    EditorDialog = Saved;
    EditorFlags = SavedFlags;
    EmergencyDir = SavedEmergencyDir;
    Scratch.Remove();
  }
  // Dir again, with nothing in it: each case of a table starts alone.
  void EmptyDir() {
    // The new directory gets the default permissions, not the open ones SetUp gave, so a test
    // using the unprivileged child should not rely on it.
    fs::remove_all(Dir);
    fs::create_directory(Dir);
  }
  // The file is read in the constructor, so the questions about opening are in Asked when this
  // returns.
  std::unique_ptr<TFileEditor> Open(const fs::path& p) {
    return std::make_unique<TFileEditor>(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, p.string());
  }
  // Only the kinds of the questions in order, for comparing a whole sequence at once.
  std::vector<int> Dialogs() const {
    std::vector<int> d;
    for (auto& a : Asked) d.push_back(a.Dialog);
    return d;
  }
};

// Runs f in a child process without root's rights (so permission checks apply) and
// returns its exit code.
int Unprivileged(const std::function<int()>& f) {
  // The child works on a copy of the memory: what it adds to Asked, and any failed expectation in
  // it, is not seen by the parent. So f has to put its whole verdict into the returned number.
  pid_t pid = fork();
  if (pid == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // The code 99 keeps a failure here apart from a verdict of f.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    // Leaves without running destructors or exit handlers, so the child does not remove the
    // scratch directory the parent still uses.
    _exit(f());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal counts as 98, which also fails a test that expects 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(FileEditorTest, MissingOrUnreadableFilesMakeAnInvalidEditor) {
  auto missing = Open(Dir / "nope.Kor");
  EXPECT_FALSE(missing->Valid(cmValid));
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Dialog, edReadError);
  EXPECT_EQ(Asked[0].Name, (Dir / "nope.Kor").string());

  fs::create_directory(Dir / "adir");
  EXPECT_FALSE(Open(Dir / "adir")->Valid(cmValid));

  WriteFile(Dir / "secret.Kor", "x");
  fs::permissions(Dir / "secret.Kor", fs::perms::none);
  // Root may read a file with no permissions at all, so the check needs the child.
  int code = Unprivileged([&] {
    auto e = Open(Dir / "secret.Kor");
    return !e->Valid(cmValid) && !Asked.empty() && Asked.back().Dialog == edReadError ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  // Only the two questions asked in this process; the child's edReadError stayed in the child.
  EXPECT_EQ(Dialogs(), (std::vector<int>{edReadError, edNotRegularFile}));
}

TEST_F(FileEditorTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  // A FIFO nobody writes to would hold a blocking open (and a read) for ever.
  ASSERT_EQ(mkfifo((Dir / "pipe.Kor").c_str(), 0600), 0);
  fs::create_directory(Dir / "adir");
  for (const fs::path& p : {Dir / "pipe.Kor", fs::path("/dev/null"), Dir / "adir"}) {
    SCOPED_TRACE(p.string());
    Asked.clear();
    EXPECT_FALSE(Open(p)->Valid(cmValid));
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Dialog, edNotRegularFile);
    EXPECT_EQ(Asked[0].Name, p.string());
  }
  // Nor is one replaced by a saved file.
  TFileEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, "");
  Feed(e, Typed("text"));
  // Setting the name directly makes Save aim at the FIFO without a Save As dialog. Had the save
  // replaced it, a regular file would stand there and is_fifo below would fail.
  e.FileName = (Dir / "pipe.Kor").string();
  Asked.clear();
  EXPECT_FALSE(e.Save());
  EXPECT_EQ(Dialogs(), std::vector<int>{edNotRegularFile});
  EXPECT_TRUE(e.Modified);
  EXPECT_TRUE(fs::is_fifo(Dir / "pipe.Kor"));
}

TEST_F(FileEditorTest, SizeLimitAndBytesKeptAsTheyAre) {
  {
    // Holds only inside this block, so the files below are not opened under it.
    TCeiling ceiling(100000);
    // The limit is tried from both sides: one byte above MaxBufSize is refused as edOutOfMemory,
    // exactly MaxBufSize opens.
    WriteFile(Dir / "big.Kor", std::string(TGapBuffer::MaxBufSize + 1, 'x'));
    EXPECT_FALSE(Open(Dir / "big.Kor")->Valid(cmValid));
    EXPECT_EQ(Dialogs(), (std::vector<int>{edOutOfMemory}));
    WriteFile(Dir / "full.Kor", std::string(TGapBuffer::MaxBufSize, 'x'));
    EXPECT_TRUE(Open(Dir / "full.Kor")->Valid(cmValid));
  }

  // Mixes both line ends, a lone CR, bytes that are not valid UTF-8 and a last line without an
  // end. Three lines are expected, so the lone CR does not start one.
  std::string bytes = "lf only\nline two\r\nlone\rcr \xE1\xFF\x01 end";
  WriteFile(Dir / "bytes.Kor", bytes);
  auto e = Open(Dir / "bytes.Kor");
  ASSERT_TRUE(e->Valid(cmValid));
  EXPECT_EQ(e->Text(), bytes);
  EXPECT_EQ(e->Limit.Y, 3);
  // Set by hand, so the text is saved as a changed one although its bytes are the same.
  e->Modified = true;
  ASSERT_TRUE(e->Save());
  EXPECT_EQ(ReadFile(Dir / "bytes.Kor"), bytes);
}

TEST_F(FileEditorTest, FilesBeyondSixteenBitsOpenEditAndSave) {
  // 100,000 lines of 80 columns, with the gap moved into the middle before saving.
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    std::string line = "line " + std::to_string(i);
    text += line + std::string(78 - line.size(), '.') + "\r\n";
  }
  WriteFile(Dir / "master.Kor", text);
  auto e = Open(Dir / "master.Kor");
  ASSERT_TRUE(e->Valid(cmValid));
  EXPECT_EQ(e->BufLen, text.size());
  // One more than the lines written, for the empty line after the last CRLF.
  EXPECT_EQ(e->Limit.Y, 100001);
  // To the end of the text, which is that empty line, then up to the start of the last full line,
  // 80 bytes before the end.
  Feed(*e, {K(kbCtrlPgDn), K(kbUp)});
  EXPECT_EQ(e->CurPos.Y, 99999);
  Feed(*e, Typed("end"));
  e->SetCurPtr(static_cast<TBufPos>(text.size() / 2), false);
  Feed(*e, Typed("mid"));
  ASSERT_TRUE(e->Save());
  std::string expected = text;
  // The later offset goes first: inserting "mid" at 4,000,000 before it would move the place for
  // "end" by three.
  expected.insert(text.size() - 80, "end");
  expected.insert(text.size() / 2, "mid");
  EXPECT_EQ(ReadFile(Dir / "master.Kor"), expected);
  EXPECT_EQ(ReadFile(Dir / "master.BAK"), text);
}

TEST_F(FileEditorTest, AFileThatCannotBeAllocatedOpensNoEditor) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
  // A sparse file of 512 MB, within the ceiling, in a process that may map only 256 MB more.
  {
    int fd = ::open((Dir / "huge.Kor").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Gives the file its length without writing data, so it takes almost no disk space.
    ASSERT_EQ(::ftruncate(fd, off_t{512} << 20), 0);
    ::close(fd);
  }
  // The lowered limit would stay with the test program, so a child takes it.
  pid_t pid = fork();
  if (pid == 0) {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    // The limit counts all address space already mapped, so the present size is read first, in kB,
    // and 256 MB are added. The 512 MB buffer then cannot fit, while the small allocations for the
    // dialog still can.
    std::ifstream status("/proc/self/status");
    std::string word;
    long vmKb = 0;
    while (status >> word)
      if (word == "VmSize:") { status >> vmKb; break; }
    rlimit lower{static_cast<rlim_t>((vmKb << 10) + (256l << 20)), limit.rlim_max};
    setrlimit(RLIMIT_AS, &lower);
    auto e = Open(Dir / "huge.Kor");
    // Fails if the editor opened or if any question but the one about memory was asked.
    _exit(!e->Valid(cmValid) && Dialogs() == std::vector<int>{edOutOfMemory} ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
#endif
}

TEST_F(FileEditorTest, SaveMakesTheOldFileTheBackupAndKeepsPermissions) {
  WriteFile(Dir / "list.Kor", "old");
  WriteFile(Dir / "list.BAK", "older");
  fs::permissions(Dir / "list.Kor", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  auto e = Open(Dir / "list.Kor");
  // A newly opened editor has its cursor at the start, so typed text comes before the old: "new
  // old".
  Feed(*e, Typed("new "));
  EXPECT_TRUE(e->Modified);
  TEvent save = TEvent::Command(cmSave);
  e->HandleEvent(save);
  // A handled command is cleared, so no other view acts on it as well.
  EXPECT_EQ(save.What, evNothing);
  EXPECT_FALSE(e->Modified);
  EXPECT_EQ(ReadFile(Dir / "list.Kor"), "new old");
  EXPECT_EQ(ReadFile(Dir / "list.BAK"), "old");
  // The text is now in a newly made file, so the old one's mode, 0640, must have been carried
  // over.
  EXPECT_EQ(fs::status(Dir / "list.Kor").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 2);  // no temporary left

  // Without the flag the save leaves no .BAK; TearDown restores the flags for the next test.
  EditorFlags &= ~efBackupFiles;
  WriteFile(Dir / "plain", "a");
  auto p = Open(Dir / "plain");
  Feed(*p, Typed("b"));
  ASSERT_TRUE(p->Save());
  EXPECT_FALSE(fs::exists(Dir / "plain.BAK"));
  EXPECT_EQ(ReadFile(Dir / "plain"), "ba");
  EXPECT_TRUE(Asked.empty());
}

// Each failure of the backup step leaves the previous backup whole; a backup that could not
// be made is reported, and the save goes on unless the file itself could not be replaced.
TEST_F(FileEditorTest, TheOldBackupGoesOnlyWhenTheNewOneIsInPlace) {
  // Static rather than captured: a lambda without captures converts to a plain function pointer,
  // so the fakes below can stand where the system's functions do.
  static int failing = 0;  // the errno the faked call fails with
  static std::string failOn;  // the faked call fails when its target name contains this
  struct TCase {
    const char* Name;
    TFileCalls Calls;
    // Part of the target path that makes the faked call fail. The dot in ".list.BAK" picks the
    // backup's temporary name, while "list.BAK" would also match the final one.
    std::string FailOn;
    int Error;
    bool Saved;
    const char* Backup;  // what list.BAK holds afterwards
    std::vector<int> Dialogs;
  };
  // Looks at the target only and passes other names on to the system, so one step of the save
  // fails and the rest really happen.
  auto rename = [](const char* f, const char* t) {
    if (std::string(t).find(failOn) != std::string::npos) { errno = failing; return -1; }
    return ::rename(f, t);
  };
  auto link = [](const char* f, const char* t) {
    if (std::string(t).find(failOn) != std::string::npos) { errno = failing; return -1; }
    return ::link(f, t);
  };
  auto stat = [](const char* n, struct stat* st) {
    if (std::string(n).find(failOn) != std::string::npos) { errno = failing; return -1; }
    return ::stat(n, st);
  };
  // Kept to fill the unfaked members and to put the real calls back after each save.
  const TFileCalls sys = SystemFileCalls();
  // The errno decides for a refused link: EPERM means the file system has no hard links, so a copy
  // is made and nothing is asked, while EIO is reported. In five of the six cases the new text is
  // saved; only when the rename onto list.Kor fails does the old text stay, and with it the older
  // backup.
  TCase cases[] = {
      {"all well", sys, "", 0, true, "old", {}},
      {"the new backup cannot replace the old", {rename, sys.Link, sys.Stat}, "list.BAK", EXDEV, true, "older",
       {edBackupError}},
      {"the file cannot be replaced", {rename, sys.Link, sys.Stat}, "list.Kor", EIO, false, "older", {edCreateError}},
      {"no hard links: a copy", {sys.Rename, link, sys.Stat}, ".list.BAK", EPERM, true, "old", {}},
      {"the second name cannot be made", {sys.Rename, link, sys.Stat}, ".list.BAK", EIO, true, "older",
       {edBackupError}},
      {"the status check fails", {sys.Rename, sys.Link, stat}, "list.Kor", EIO, true, "older", {edBackupError}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EmptyDir();
    WriteFile(Dir / "list.Kor", "old");
    WriteFile(Dir / "list.BAK", "older");
    auto e = Open(Dir / "list.Kor");
    Feed(*e, Typed("new "));
    Asked.clear();
    // An empty string would be found in every path. One NUL character is found in none, as a path
    // ends there, so the first case has no failure.
    failOn = c.FailOn.empty() ? std::string(1, '\0') : c.FailOn;
    failing = c.Error;
    // The fakes are in place for the save alone; opening and the checks use the real calls.
    FileCalls = c.Calls;
    bool saved = e->Save();
    FileCalls = sys;
    EXPECT_EQ(saved, c.Saved);
    // The editor stays modified exactly when the save failed, so the user is still asked before
    // the text is lost.
    EXPECT_EQ(e->Modified, !c.Saved);
    EXPECT_EQ(ReadFile(Dir / "list.Kor"), c.Saved ? "new old" : "old");
    EXPECT_EQ(ReadFile(Dir / "list.BAK"), c.Backup);
    EXPECT_EQ(Dialogs(), c.Dialogs);
    if (!Asked.empty() && Asked[0].Dialog == edBackupError) {
      EXPECT_EQ(Asked[0].Name, (Dir / "list.BAK").string());
      EXPECT_EQ(Asked[0].Error, c.Error);
    }
    // The file and its backup: neither the temporary text nor a second name for the backup may
    // remain, also after a failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 2) << "a temporary is left";
  }
}

// Two files of one stem: neither save replaces the other's backup, with or without the
// record of whose backup it is.
TEST_F(FileEditorTest, BackupsOfFilesSharingAStemNeverReplaceEachOther) {
  // The owner of a backup is recorded in an extended attribute. The second round takes the
  // attribute away after each save, as if the file system could not keep it.
  for (bool records : {true, false}) {
    SCOPED_TRACE(records ? "recorded owners" : "no extended attributes");
    EmptyDir();
    WriteFile(Dir / "GARDEN.Kor", "kor 1");
    WriteFile(Dir / "GARDEN.txt", "txt 1");
    auto kor = Open(Dir / "GARDEN.Kor");
    auto txt = Open(Dir / "GARDEN.txt");
    auto save = [&](TFileEditor& e, const std::string& text) {
      e.SetEditorText(text);
      e.Modified = true;
      ASSERT_TRUE(e.Save());
      if (!records)
        for (auto& f : fs::directory_iterator(Dir)) ::removexattr(f.path().c_str(), "user.backup_of");
    };
    // Two saves each, in turn: the second save of one file is the one that could take the other's
    // backup.
    save(*kor, "kor 2");
    save(*txt, "txt 2");
    save(*kor, "kor 3");
    save(*txt, "txt 3");
    // Without records the names of the backups are not fixed, so only their contents are looked
    // for: the text before each file's last save must be in one of them.
    std::vector<std::string> backups;
    for (auto& f : fs::directory_iterator(Dir))
      if (f.path().extension() == ".BAK") backups.push_back(ReadFile(f.path()));
    for (const char* previous : {"kor 2", "txt 2"})
      EXPECT_NE(std::find(backups.begin(), backups.end(), previous), backups.end()) << previous;
    EXPECT_EQ(ReadFile(Dir / "GARDEN.Kor"), "kor 3");
    EXPECT_EQ(ReadFile(Dir / "GARDEN.txt"), "txt 3");
    if (records) {
      // The first to save keeps the usual name; the other's backup is named after it whole.
      EXPECT_EQ(ReadFile(Dir / "GARDEN.BAK"), "kor 2");
      EXPECT_EQ(ReadFile(Dir / "GARDEN.txt.BAK"), "txt 2");
    }
    EXPECT_TRUE(Asked.empty());
  }
  // Alone in its directory, an older backup without a record is the file's own.
  EmptyDir();
  WriteFile(Dir / "LIST.Kor", "new");
  WriteFile(Dir / "LIST.BAK", "older");
  auto e = Open(Dir / "LIST.Kor");
  Feed(*e, Typed("x"));
  ASSERT_TRUE(e->Save());
  EXPECT_EQ(ReadFile(Dir / "LIST.BAK"), "new");
  EXPECT_FALSE(fs::exists(Dir / "LIST.Kor.BAK"));
}

// Another program wrote the file after it was read: the save asks, and only Overwrite
// replaces that version.
TEST_F(FileEditorTest, AFileChangedOnDiskSinceItWasReadIsNotOverwrittenUnasked) {
  // Answer is what the user chooses in edFileChanged: Cancel writes nothing, Yes replaces the
  // other program's text, No leads on to Save As.
  struct TCase {
    const char* Name;
    uint16_t Answer;
    bool Saved;
    const char* File;  // what list.Kor holds afterwards
  };
  const TCase cases[] = {
      {"cancel", cmCancel, false, "theirs"},
      {"overwrite", cmYes, true, "mine old"},
      {"save as", cmNo, true, "theirs"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EmptyDir();
    WriteFile(Dir / "list.Kor", "old");
    auto e = Open(Dir / "list.Kor");
    Feed(*e, Typed("mine "));
    // Plays the other program: written after the editor read the file and before it saves.
    WriteFile(Dir / "list.Kor", "theirs");
    Asked.clear();
    Answer = c.Answer;
    // Used only by the cmNo case, where a second dialog asks for the name.
    SaveAsName = (Dir / "other.Kor").string();
    EXPECT_EQ(e->Save(), c.Saved);
    std::vector<int> asked{edFileChanged};
    if (c.Answer == cmNo) asked.push_back(edSaveAs);
    EXPECT_EQ(Dialogs(), asked);
    EXPECT_EQ(ReadFile(Dir / "list.Kor"), c.File);
    EXPECT_EQ(e->Modified, !c.Saved);
    if (c.Answer == cmNo) {
      EXPECT_EQ(ReadFile(Dir / "other.Kor"), "mine old");
    }
    if (!c.Saved) continue;
    // Its own save is no change: the next one goes ahead without a question.
    Asked.clear();
    // After Save As this goes to other.Kor, which the editor now treats as its own file.
    Feed(*e, Typed("!"));
    EXPECT_TRUE(e->Save());
    EXPECT_TRUE(Asked.empty());
  }
  // Rewritten in place to the same size: the time tells.
  WriteFile(Dir / "same.Kor", "abc");
  auto e = Open(Dir / "same.Kor");
  // The access time is left alone and the modification time set to a fixed moment long past. The
  // size is still 3, so only the time can show the change.
  struct timespec past[2] = {{0, UTIME_OMIT}, {1000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (Dir / "same.Kor").c_str(), past, 0), 0);
  Asked.clear();
  Answer = cmCancel;
  Feed(*e, Typed("x"));
  EXPECT_FALSE(e->Save());
  EXPECT_EQ(Dialogs(), std::vector<int>{edFileChanged});
}

TEST_F(FileEditorTest, BackupNameReplacesTheLastExtensionOrAddsOne) {
  EXPECT_EQ(TFileEditor::BackupName("/d/list.Kor"), "/d/list.BAK");
  EXPECT_EQ(TFileEditor::BackupName("/d/a.b.txt"), "/d/a.b.BAK");
  // Only a dot in the last part of the path counts; the one in "d.x" belongs to a directory.
  EXPECT_EQ(TFileEditor::BackupName("/d.x/README"), "/d.x/README.BAK");
  // A leading dot marks a hidden file, not an extension, so .BAK is added.
  EXPECT_EQ(TFileEditor::BackupName("/d/.profile"), "/d/.profile.BAK");
}

TEST_F(FileEditorTest, SavingThroughASymlinkReplacesTheTarget) {
  WriteFile(Dir / "real.Kor", "old");
  fs::create_symlink(Dir / "real.Kor", Dir / "link.Kor");
  auto e = Open(Dir / "link.Kor");
  Feed(*e, Typed("x"));
  ASSERT_TRUE(e->Save());
  // Renaming over the link's own name would have left a plain file here and the old text in
  // real.Kor. The backup too is made beside the target.
  EXPECT_TRUE(fs::is_symlink(Dir / "link.Kor"));
  EXPECT_EQ(ReadFile(Dir / "real.Kor"), "xold");
  EXPECT_EQ(ReadFile(Dir / "real.BAK"), "old");
}

TEST_F(FileEditorTest, FailedSavesKeepTheEditorModifiedAndTheOldTextSafe) {
  // A read-only directory: nothing can be created.
  fs::create_directory(Dir / "ro");
  WriteFile(Dir / "ro" / "list.Kor", "old");
  fs::permissions(Dir / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::others_read | fs::perms::others_exec |
                                  fs::perms::group_read | fs::perms::group_exec);
  // The file itself is writable, so the failure can come only from the directory, where no
  // temporary file can be made.
  fs::permissions(Dir / "ro" / "list.Kor", fs::perms::all);
  int code = Unprivileged([&] {
    auto e = Open(Dir / "ro" / "list.Kor");
    Feed(*e, Typed("new"));
    bool ok = !e->Save() && e->Modified && Asked.back().Dialog == edCreateError &&
              Asked.back().Error == EACCES;
    return ok ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFile(Dir / "ro" / "list.Kor"), "old");

  // A read-only file in a writable directory is not replaced behind its back.
  WriteFile(Dir / "locked.Kor", "old");
  // The directory allows a rename over this file although the file is read-only, so the save must
  // check the file's own permission to refuse it.
  fs::permissions(Dir / "locked.Kor", fs::perms::owner_read | fs::perms::others_read);
  code = Unprivileged([&] {
    auto e = Open(Dir / "locked.Kor");
    Feed(*e, Typed("new"));
    return !e->Save() && e->Modified && Asked.back().Error == EACCES ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFile(Dir / "locked.Kor"), "old");

  // The file-size limit is reached while writing: the old file and its backup stay as
  // they were, and the reason is the system's.
  WriteFile(Dir / "full.Kor", "old text");
  WriteFile(Dir / "full.BAK", "older");
  fs::permissions(Dir / "full.Kor", fs::perms::all);
  code = Unprivileged([&] {
    auto e = Open(Dir / "full.Kor");
    Feed(*e, Typed(std::string(200, 'n')));
    // The signal sent at the size limit would end the child. Ignored, it lets the write fail with
    // EFBIG, which the editor can report.
    signal(SIGXFSZ, SIG_IGN);
    // The text is 208 bytes, 200 typed and 8 old, so the write passes the limit of 64 part way.
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = !e->Save() && e->Modified && Asked.back().Dialog == edWriteError &&
              Asked.back().Error == EFBIG;
    return ok ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFile(Dir / "full.Kor"), "old text");
  EXPECT_EQ(ReadFile(Dir / "full.BAK"), "older");
  int files = 0;
  // Counts names that begin with a dot, as temporary files do here.
  for (auto& f : fs::directory_iterator(Dir)) files += f.path().filename().string()[0] == '.';
  EXPECT_EQ(files, 0) << "temporary file left behind";
}

TEST_F(FileEditorTest, AFullFileSystemFailsTheSaveWithItsReason) {
  fs::create_directory(Dir / "small");
  // Mounting needs root. Otherwise, or when the mount is refused, as in many containers, the test
  // is skipped.
  if (geteuid() != 0 || ::system(("mount -t tmpfs -o size=64k tmpfs " + (Dir / "small").string() +
                                  " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "needs root to mount a small file system";
  WriteFile(Dir / "small" / "list.Kor", "old");
  auto e = Open(Dir / "small" / "list.Kor");
  Feed(*e, Typed("x"));
  // About three times what the 64 kB file system holds, so the save runs out of space while
  // writing.
  e->InsertText(std::string(200000, 'n'), false);
  EXPECT_FALSE(e->Save());
  EXPECT_TRUE(e->Modified);
  ASSERT_FALSE(Asked.empty());
  EXPECT_EQ(Asked.back().Dialog, edWriteError);
  EXPECT_EQ(Asked.back().Error, ENOSPC);
  EXPECT_EQ(ReadFile(Dir / "small" / "list.Kor"), "old");
  // Only list.Kor is left: the partly written file is gone, which also gives its space back, and
  // no backup was made.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "small"), fs::directory_iterator()), 1);
  ::system(("umount " + (Dir / "small").string()).c_str());
}

TEST_F(FileEditorTest, UntitledSaveAsksForANameAndTheTitleFollows) {
  TEditWindow w(TRect(0, 0, 60, 20), "", wnNoNumber);
  EXPECT_EQ(w.GetTitle(50), "Untitled");
  Feed(*w.Editor, Typed("text"));
  // SaveAsName is still empty, so the Save As dialog is cancelled and the text stays unsaved.
  EXPECT_FALSE(w.Editor->Save());  // cancelled
  EXPECT_TRUE(w.Editor->Modified);
  // The directory "sub" is never made, so the system could not follow this path; the name has to
  // be shortened to Dir/named.Kor before it is used.
  SaveAsName = (Dir / "sub" / ".." / "named.Kor").string();
  EXPECT_TRUE(w.Editor->Save());
  EXPECT_EQ(w.Editor->FileName, (Dir / "named.Kor").string());
  EXPECT_EQ(w.GetTitle(50), (Dir / "named.Kor").string());
  EXPECT_EQ(ReadFile(Dir / "named.Kor"), "text");
  EXPECT_EQ(Dialogs(), (std::vector<int>{edSaveAs, edSaveAs}));
}

TEST_F(FileEditorTest, ClosingAModifiedEditorAsks) {
  WriteFile(Dir / "a.Kor", "a");
  // No lets the editor close and also clears Modified, so the text given up is not asked about
  // again. Cancel keeps both the editor and its changes.
  struct { uint16_t Answer; bool Valid; std::string OnDisk; bool Modified; } cases[] = {
      {cmCancel, false, "a", true}, {cmNo, true, "a", false}, {cmYes, true, "xa", false}};
  for (auto& c : cases) {
    Asked.clear();
    auto e = Open(Dir / "a.Kor");
    EXPECT_TRUE(e->Valid(cmClose));  // unmodified: no question
    Feed(*e, Typed("x"));
    Answer = c.Answer;
    EXPECT_EQ(e->Valid(cmQuit), c.Valid) << c.Answer;
    EXPECT_EQ(e->Modified, c.Modified) << c.Answer;
    EXPECT_EQ(ReadFile(Dir / "a.Kor"), c.OnDisk) << c.Answer;
    ASSERT_FALSE(Asked.empty());
    EXPECT_EQ(Asked[0].Dialog, edSaveModify);
    EXPECT_EQ(Asked[0].Name, (Dir / "a.Kor").string());
    // The Yes case changed the file, so the start text is put back for whatever follows.
    WriteFile(Dir / "a.Kor", "a");
  }
  Asked.clear();
  TFileEditor untitled(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, "");
  Feed(untitled, Typed("x"));
  Answer = cmCancel;
  EXPECT_FALSE(untitled.Valid(cmClose));
  EXPECT_EQ(Dialogs(), (std::vector<int>{edSaveUntitled}));
}

TEST_F(FileEditorTest, EmergencySaveWritesEveryModifiedEditor) {
  // Where untitled texts go; a text with a file name is saved beside that file.
  EmergencyDir = Dir.string() + "/";
  WriteFile(Dir / "a.Kor", "a");
  WriteFile(Dir / "b.Kor", "b");
  auto* w = new TEditWindow(TRect(0, 0, 40, 10), (Dir / "a.Kor").string(), 1);
  TGroup desk(TRect(0, 0, 80, 25));
  desk.Insert(w);
  desk.Insert(new TEditWindow(TRect(0, 0, 40, 10), (Dir / "b.Kor").string(), 2));  // unmodified
  auto* u1 = new TEditWindow(TRect(0, 0, 40, 10), "", 3);
  auto* u2 = new TEditWindow(TRect(0, 0, 40, 10), "", 4);
  desk.Insert(u1);
  desk.Insert(u2);
  Feed(*w->Editor, Typed("edited "));
  Feed(*u1->Editor, Typed("one"));
  Feed(*u2->Editor, Typed("two"));
  WriteFile(Dir / "untitled.save", "stale");  // an earlier run's file is not overwritten
  // One broadcast to the group reaches the editors inside the windows, and each decides for itself
  // whether it has something to save.
  Message(&desk, evBroadcast, cmEmergencySave, nullptr);
  EXPECT_EQ(ReadFile(Dir / "a.Kor.save"), "edited a");
  EXPECT_FALSE(fs::exists(Dir / "b.Kor.save"));
  EXPECT_EQ(ReadFile(Dir / "untitled.save"), "stale");
  // The stale file holds the plain name, so the two untitled texts take .1 and .2. Which one comes
  // first depends on the order in which the broadcast visits the windows, so both orders pass.
  std::string s1 = ReadFile(Dir / "untitled.save.1"), s2 = ReadFile(Dir / "untitled.save.2");
  EXPECT_TRUE((s1 == "one" && s2 == "two") || (s1 == "two" && s2 == "one")) << s1 << "," << s2;
  // Only the owner may read the saved text, whatever the mode of the file it came from.
  EXPECT_EQ(fs::status(Dir / "a.Kor.save").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(Dir / "a.Kor"), "a");
  EXPECT_TRUE(Asked.empty());
}

TEST_F(FileEditorTest, EmergencySaveNeverFollowsLinksNorOverwrites) {
  WriteFile(Dir / "G.Kor", "g");
  WriteFile(Dir / "H.Kor", "h");
  WriteFile(Dir / "other", "keep");
  // Writing through this link would destroy "other"; the link must count as a name in use.
  fs::create_symlink(Dir / "other", Dir / "G.Kor.save");
  fs::create_symlink(Dir / "nowhere", Dir / "G.Kor.save.1");  // a dangling link is taken too
  WriteFile(Dir / "H.Kor.save", "earlier crash");
  auto g = Open(Dir / "G.Kor");
  auto h = Open(Dir / "H.Kor");
  Feed(*g, Typed("new "));
  Feed(*h, Typed("new "));
  const char* gName = g->EmergencySave();
  ASSERT_NE(gName, nullptr);
  // Two names are taken by links, the second pointing nowhere, so the first free one is .2.
  EXPECT_EQ(std::string(gName), (Dir / "G.Kor.save.2").string());
  EXPECT_EQ(ReadFile(Dir / "G.Kor.save.2"), "new g");
  EXPECT_EQ(ReadFile(Dir / "other"), "keep");
  // Would exist if the save had created a file through the dangling link.
  EXPECT_FALSE(fs::exists(Dir / "nowhere"));
  const char* hName = h->EmergencySave();
  ASSERT_NE(hName, nullptr);
  EXPECT_EQ(std::string(hName), (Dir / "H.Kor.save.1").string());
  EXPECT_EQ(ReadFile(Dir / "H.Kor.save"), "earlier crash");
  EXPECT_EQ(ReadFile(Dir / "H.Kor.save.1"), "new h");
  // A second emergency takes the next number again.
  ASSERT_NE(h->EmergencySave(), nullptr);
  EXPECT_EQ(ReadFile(Dir / "H.Kor.save.2"), "new h");
}

// What ReportEmergencySaves writes to stderr.
std::string ReportedSaves() { return CapturedStderr(ReportEmergencySaves); }

TEST_F(FileEditorTest, EmergencySaveFallsBackInOrderAndSaysWhere) {
  // The candidates: a state directory (made with its parents), a home, a private directory
  // made under tmp. Each is spoiled in turn by a file where a directory must be.
  fs::create_directory(Dir / "gone");
  WriteFile(Dir / "gone" / "list.Kor", "old");
  auto e = Open(Dir / "gone" / "list.Kor");
  Feed(*e, Typed("new "));
  // With its directory gone, the file's usual place for a .save fails, and each save below has to
  // try the candidates in order.
  fs::remove_all(Dir / "gone");  // the file's own directory takes nothing now
  fs::create_directory(Dir / "tmp");
  fs::create_directory(Dir / "home");
  SetEmergencyDirs({(Dir / "state/kormail").string(), (Dir / "home").string()}, (Dir / "tmp").string());
  // The name appears in the report's lines and in the private directory's name.
  SetProgramNames({"kormail"});
  // Reporting also empties the list, so saves of earlier tests do not turn up in the report
  // checked below.
  ReportedSaves();

  const std::string inState = (Dir / "state/kormail/list.Kor.save").string();
  ASSERT_STREQ(e->EmergencySave(), inState.c_str());
  EXPECT_EQ(ReadFile(inState), "new old");
  // The directories made on the way are open to the owner alone, like the saved files.
  EXPECT_EQ(fs::status(Dir / "state").permissions() & fs::perms::all, fs::perms::owner_all);

  fs::remove_all(Dir / "state");
  // A plain file where the directory should be stops it from being made, also for root, whom
  // permissions would not stop.
  WriteFile(Dir / "state", "a file, not a directory");
  const std::string inHome = (Dir / "home/list.Kor.save").string();
  ASSERT_STREQ(e->EmergencySave(), inHome.c_str());
  EXPECT_EQ(ReadFile(inHome), "new old");

  // The private directory is never one that is there already, a link least of all.
  fs::remove_all(Dir / "home");
  WriteFile(Dir / "home", "no home");
  // The name is built from program, user id, process id and a counter that starts at 0.
  const std::string first = "kormail-" + std::to_string(getuid()) + "-" + std::to_string(getpid()) + "-0";
  fs::create_directory(Dir / "elsewhere");
  // Takes the first name with a link to another directory; the save must go on to the counter 1
  // and leave "elsewhere" empty.
  fs::create_directory_symlink(Dir / "elsewhere", Dir / "tmp" / first);
  const fs::path priv = Dir / "tmp" / (first.substr(0, first.size() - 1) + "1");
  const std::string inTmp = (priv / "list.Kor.save").string();
  ASSERT_STREQ(e->EmergencySave(), inTmp.c_str());
  // symlink_status looks at the entry itself, so a link would not pass for the directory it points
  // to.
  EXPECT_EQ(fs::symlink_status(priv).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(Dir / "elsewhere"));
  // Made once: the next save goes into the same one.
  ASSERT_NE(e->EmergencySave(), nullptr);
  EXPECT_EQ(ReadFile(priv / "list.Kor.save.1"), "new old");

  // One line for each of the four successful saves, oldest first, the second one in the private
  // directory included.
  EXPECT_EQ(ReportedSaves(), "kormail: unsaved text written to " + inState + "\n" +
                                 "kormail: unsaved text written to " + inHome + "\n" +
                                 "kormail: unsaved text written to " + inTmp + "\n" +
                                 "kormail: unsaved text written to " + inTmp + ".1\n");
  // No place at all: nothing written, nothing reported, and no empty private directory
  // left behind (here a file-size limit stops every save).
  fs::create_directory(Dir / "tmp2");
  SetEmergencyDirs({}, (Dir / "tmp2").string());
  // Makes the text larger than the limit of 1024 bytes set in the child, so that a save there must
  // fail in the writing, after the directory has been made.
  e->InsertText(std::string(4096, 'x'), false);
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    // A null name says that nothing was saved. The parent then looks for remains, since the
    // directory is on disk and not in the child's memory.
    _exit(e->EmergencySave() == nullptr ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::is_empty(Dir / "tmp2"));
  SetEmergencyDirs({}, "");
  EXPECT_EQ(e->EmergencySave(), nullptr);
  EXPECT_EQ(ReportedSaves(), "");

  // An untitled text starts from EmergencyDir.
  EmergencyDir = (Dir / "nowhere").string();
  SetEmergencyDirs({(Dir / "state2").string()}, "");
  TFileEditor untitled(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, "");
  Feed(untitled, Typed("u"));
  EXPECT_STREQ(untitled.EmergencySave(), (Dir / "state2/untitled.save").string().c_str());
  // Empties the list again for the tests that follow.
  ReportedSaves();
}

TEST_F(FileEditorTest, EmergencySaveCutsANameTooLongForTheSystem) {
  // "é" is two bytes: a cut never splits it.
  struct TCase { std::string Leaf, First, Second; } cases[] = {
      {std::string(250, 'a'), std::string(250, 'a'), std::string(248, 'a')},
      {std::string(255, 'b'), std::string(250, 'b'), std::string(248, 'b')},
      {std::string(247, 'c') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", std::string(247, 'c') + "\xC3\xA9",
       std::string(247, 'c')},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Leaf.size());
    WriteFile(Dir / c.Leaf, "x");
    auto e = Open(Dir / c.Leaf);
    Feed(*e, Typed("y"));
    EXPECT_STREQ(e->EmergencySave(), (Dir / (c.First + ".save")).string().c_str());
    // The cut is made anew for each suffix, from the whole leaf, so the second name is shorter
    // than the first.
    EXPECT_STREQ(e->EmergencySave(), (Dir / (c.Second + ".save.1")).string().c_str());
    EXPECT_EQ(ReadFile(Dir / (c.Second + ".save.1")), "yx");
  }
  ReportedSaves();
}

}  // namespace

namespace {

// Adds nothing but a type of its own, by which the test can tell that the window took the
// factory's editor.
struct TMarkedEditor : TFileEditor {
  using TFileEditor::TFileEditor;
};

TEST(EditWindow, SubViewsSitOnTheFrameAndTheFactoryMakesTheEditor) {
  bool made = false;
  // The window makes the bars and the indicator and hands them to the factory, which only has to
  // pass them on to its editor.
  TEditWindow w(TRect(0, 0, 60, 20), "", wnNoNumber,
                [&](const TRect& r, TScrollBar* h, TScrollBar* v, TIndicator* i, std::string_view n) {
                  made = true;
                  return new TMarkedEditor(r, h, v, i, n);
                });
  ASSERT_TRUE(made);
  EXPECT_NE(dynamic_cast<TMarkedEditor*>(w.Editor), nullptr);
  // The window is 60 by 20 and a rectangle's right and bottom edges lie outside it, so this is the
  // inside of the frame. The horizontal bar and the indicator share the bottom row: the indicator
  // ends at 16, the bar starts at 18.
  EXPECT_EQ(w.Editor->GetBounds(), TRect(1, 1, 59, 19));
  ASSERT_TRUE(w.Editor->HScrollBar && w.Editor->VScrollBar && w.Editor->Indicator);
  EXPECT_EQ(w.Editor->HScrollBar->GetBounds(), TRect(18, 19, 58, 20));
  EXPECT_EQ(w.Editor->VScrollBar->GetBounds(), TRect(59, 1, 60, 19));
  EXPECT_EQ(w.Editor->Indicator->GetBounds(), TRect(2, 19, 16, 20));
  for (TView* v : {static_cast<TView*>(w.Editor->HScrollBar), static_cast<TView*>(w.Editor->VScrollBar),
                   static_cast<TView*>(w.Editor->Indicator)})
    EXPECT_FALSE(v->GetState(sfVisible));
  // Insertion order: the two bars, the indicator, then the editor (behind the frame's).
  auto& c = w.Children;
  // The fifth child is the frame, at index 0, which is why the comparisons start at 1.
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[1], w.Editor->HScrollBar);
  EXPECT_EQ(c[2], w.Editor->VScrollBar);
  EXPECT_EQ(c[3], w.Editor->Indicator);
  EXPECT_EQ(c[4], w.Editor);
  EXPECT_TRUE(w.Options & ofTileable);
}

}  // namespace
