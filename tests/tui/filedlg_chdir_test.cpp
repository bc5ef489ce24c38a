/*
 * Plays scripted keystrokes into a TChDirDialog and checks where the process's current directory
 * ends up. A test first queues keys, text and look actions on the driver, and then Run executes
 * the dialog, which takes them in the order they were queued. An action between two keys therefore
 * sees the screen after the first and before the second. Actions copy what they see into locals of
 * the test, which are compared once Run has returned.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tui/controls/input_line.h"
#include "tui/dialogs/chdir_dialog.h"
#include "tui/dialogs/dir_list.h"
#include "tui/dialogs/dir_search.h"
#include "tui/dialogs/history_list.h"
#include "tui/driver/memory_driver.h"
#include "tui/program.h"
#include "filedlg_fixture.h"
#include "support/screen_colours.h"
#include "support/locale.h"

namespace {

// The letters of the colour pictures below.
const TColourKey Colours{wpGrayWindow,
                         {{'F', crFrameActive}, {'i', crFrameIcon}, {'l', crLabelNormal}, {'L', crLabelSelected},
                          {'k', crLabelShortcut}, {'p', crInputNormal}, {'P', crInputSelected}, {'H', crHistorySides},
                          {'r', crHistoryArrow}, {'v', crListNormal}, {'o', crListSelected}, {'s', crScrollBarPage},
                          {'S', crScrollBarControls}, {'b', crButtonNormal}, {'D', crButtonDefault},
                          {'h', crButtonShortcut}, {'w', crButtonShadow}}};

// Adds two subdirectories and one nested directory to the scratch directory, enough to tell a
// sibling (beta) from a child (alpha/deep).
struct FileDlgChDir : FileDlgFixture {
  void SetUp() override {
    // The base goes first, because it sets Dir and makes the directory that the names below are
    // put in.
    FileDlgFixture::SetUp();
    // The order counts: mkdir makes one level at a time, so "alpha" has to exist before
    // "alpha/deep".
    for (const char* d : {"alpha", "beta", "alpha/deep"})
      ASSERT_EQ(mkdir((Dir + d).c_str(), 0755), 0);
  }
  // Makes a new dialog at each call, so a test can run it twice and the second run starts from the
  // directory the first one left. The result is the command that closed the dialog. The 0 is the
  // history list read back with HistoryStr(0, 0).
  uint16_t Run() { return App.ExecuteDialog(new TChDirDialog(cdNormal, 0), nullptr); }
  // Null when the desktop's current view is something else, so the actions test it before use.
  TChDirDialog* Dialog() { return dynamic_cast<TChDirDialog*>(Desktop->Current); }
};

TEST_F(FileDlgChDir, ShowsTreeAndOkChangesTheCurrentDirectory) {
  // Dir ends in '/', but the name line shows the path without it.
  std::string base = Dir.substr(0, Dir.size() - 1);
  TScreenShot tree;
  std::string input = "(no dialog)";
  Driver.PushAction([&] {
    // Taken before any key is handled, so it shows the dialog as it opens.
    tree = Screen();
    if (Dialog()) input = Dialog()->DirInput->Data;
  });
  // The typed name takes the place of the path in the line and is resolved against the current
  // directory.
  Driver.PushText("beta\r");
  EXPECT_EQ(Run(), cmOK);
  // The path from the root down to the current directory, then its subdirectories. The name
  // line has the focus; the tree's current entry shows as selected while the tree has not.
  ExpectScreen(tree, TRect(15, 4, 65, 21), R"(
╔═[■]═══════════ Change Directory ═══════════════╗
║                                                ║
║ Directory name                                 ║
║   /tmp/kormail-filedlg-XXXXXX             ▐↓▌  ║
║                                                ║
║ Directory tree                                 ║
║   /                           ▲       OK    ▄  ║
║   └─tmp                       ▒    ▀▀▀▀▀▀▀▀▀▀  ║
║     └─kormail-filedlg-XXXXXX  ▒                ║
║       ├─alpha                 ▒     Chdir   ▄  ║
║       └─beta                  ■    ▀▀▀▀▀▀▀▀▀▀  ║
║                               ▒                ║
║                               ▒     Revert  ▄  ║
║                               ▒    ▀▀▀▀▀▀▀▀▀▀  ║
║                               ▼                ║
║                                                ║
╚════════════════════════════════════════════════╝)", Colours, R"(
FFFiFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
F                                                F
F LLLLLLLLLLkLLL                                 F
F  pPPPPPPPPPPPPPPPPPPPPPPPPPPPpppppppppppppHrH  F
F                                                F
F llllllllllklll                                 F
F  vvvvvvvvvvvvvvvvvvvvvvvvvvvvvS  wDDDDhDDDDDw  F
F  vvvvvvvvvvvvvvvvvvvvvvvvvvvvvs  wwwwwwwwwwww  F
F  ooooooooooooooooooooooooooooos                F
F  vvvvvvvvvvvvvvvvvvvvvvvvvvvvvs  wbbhbbbbbbbw  F
F  vvvvvvvvvvvvvvvvvvvvvvvvvvvvvS  wwwwwwwwwwww  F
F  vvvvvvvvvvvvvvvvvvvvvvvvvvvvvs                F
F  vvvvvvvvvvvvvvvvvvvvvvvvvvvvvs  wbbhbbbbbbbw  F
F  vvvvvvvvvvvvvvvvvvvvvvvvvvvvvs  wwwwwwwwwwww  F
F  vvvvvvvvvvvvvvvvvvvvvvvvvvvvvS                F
F                                                F
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF)");
  EXPECT_EQ(input, base);
  EXPECT_EQ(CurrentDir(), Dir + "beta/");
  // The history keeps the text as typed, not the full path it led to.
  EXPECT_EQ(HistoryStr(0, 0), "beta");
}

// Chdir and Revert move the tree while the dialog stays open, so one run can look after each of
// them. OK comes after Revert and so leaves the process where it began.
TEST_F(FileDlgChDir, ChdirShowsTheDirectoryAndRevertGoesBack) {
  TScreenShot shown, reverted;
  std::string shownDir, revertedDir;
  Driver.PushText("alpha");
  Driver.PushKey(kbAltC);
  Driver.PushAction([&] {
    shown = Shot(Driver);
    if (Dialog()) shownDir = Dialog()->DirList->Dir;
  });
  Driver.PushKey(kbAltR);
  Driver.PushAction([&] {
    reverted = Shot(Driver);
    if (Dialog()) revertedDir = Dialog()->DirList->Dir;
  });
  Driver.PushKey(kbAltO);
  EXPECT_EQ(Run(), cmOK);
  EXPECT_TRUE(Shows(shown, "└─deep"));
  // The tree holds the path down to the shown directory and that directory's children. With alpha
  // shown, its sibling beta drops out.
  EXPECT_FALSE(Shows(shown, "beta"));
  EXPECT_EQ(shownDir, Dir + "alpha/");
  EXPECT_TRUE(Shows(reverted, "└─beta"));
  EXPECT_EQ(revertedDir, Dir);
  EXPECT_EQ(CurrentDir(), Dir);
}

TEST_F(FileDlgChDir, EnterInTheTreeWalksAndOkUsesTheShownDirectory) {
  // The tree focuses the shown directory; Down reaches "alpha", Enter enters it,
  // then Down to "deep", Enter, and OK.
  Driver.PushKey(kbTab);
  // After the first Enter the focus is on alpha itself, now the shown directory, so one more Down
  // reaches its child.
  Driver.PushKey(kbDown);
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbDown);
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbAltO);
  EXPECT_EQ(Run(), cmOK);
  EXPECT_EQ(CurrentDir(), Dir + "alpha/deep/");

  // And back up by the tree's root components: the first item is "/".
  Driver.PushKey(kbTab);
  // Goes to the first item however deep the tree is; this run starts in alpha/deep.
  Driver.PushKey(kbCtrlPgUp);
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbAltO);
  EXPECT_EQ(Run(), cmOK);
  EXPECT_EQ(CurrentDir(), "/");
}

// Tries both ways of submitting a bad name, Enter and the Chdir button. The final cmCancel shows
// that the dialog was still open: had the first Enter been accepted, Run would have returned cmOK
// with keys left over.
TEST_F(FileDlgChDir, InvalidDirectoryShowsErrorAndKeepsTheDialogOpen) {
  TScreenShot byEnter, byChdir;
  Driver.PushText("nowhere\r");
  Driver.PushAction([&] { byEnter = Shot(Driver); });
  Driver.PushKey(kbEnter);  // closes the error box
  Driver.PushText("nowhere");
  Driver.PushKey(kbAltC);
  Driver.PushAction([&] { byChdir = Shot(Driver); });
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_TRUE(Shows(byEnter, "Invalid directory"));
  EXPECT_TRUE(Shows(byChdir, "Invalid directory"));
  EXPECT_EQ(CurrentDir(), Dir);
}

// Chdir has already moved the tree to alpha when Esc arrives, so this tells the shown directory
// from the one the process is left in.
TEST_F(FileDlgChDir, CancelLeavesTheCurrentDirectoryAlone) {
  Driver.PushText("alpha");
  Driver.PushKey(kbAltC);
  Driver.PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_EQ(CurrentDir(), Dir);
}

// The é is the bytes C3 A9 on disk and the single byte 82 when typed. The dialog has to convert in
// both directions, and the locale must be in force while it runs.
TEST_F(FileDlgChDir, Utf8DirectoryNamesAreShownAndTypedInCp437) {
  TLocale utf8("C.UTF-8");
  ASSERT_EQ(mkdir((Dir + "Caf\xC3\xA9").c_str(), 0755), 0);
  TScreenShot tree;
  Driver.PushAction([&] { tree = Shot(Driver); });
  Driver.PushText("Caf\x82\r");
  EXPECT_EQ(Run(), cmOK);
  EXPECT_TRUE(Shows(tree, "└─Café"));
  EXPECT_EQ(CurrentDir(), Dir + "Caf\xC3\xA9/");
}

}  // namespace
