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

namespace {

struct FileDlgChDir : FileDlgFixture {
  void SetUp() override {
    FileDlgFixture::SetUp();
    for (const char* d : {"alpha", "beta", "alpha/deep"})
      ASSERT_EQ(mkdir((Dir + d).c_str(), 0755), 0);
  }
  uint16_t Run() { return App.ExecuteDialog(new TChDirDialog(cdNormal, 0), nullptr); }
  TChDirDialog* Dialog() { return dynamic_cast<TChDirDialog*>(Desktop->Current); }
};

TEST_F(FileDlgChDir, ShowsTreeAndOkChangesTheCurrentDirectory) {
  std::string base = Dir.substr(0, Dir.size() - 1);
  std::string leaf = base.substr(base.rfind('/') + 1);
  bool tree = false, input = false;
  Driver.PushAction([&] {
    tree = Driver.Find("Change Directory") && Driver.Find("└─" + leaf) && Driver.Find("├─alpha") &&
           Driver.Find("└─beta") && Driver.Find("Chdir") && Driver.Find("Revert");
    input = Dialog() && Dialog()->DirInput->Data == base;
  });
  Driver.PushText("beta\r");
  EXPECT_EQ(Run(), cmOK);
  EXPECT_TRUE(tree);
  EXPECT_TRUE(input);
  EXPECT_EQ(CurrentDir(), Dir + "beta/");
  EXPECT_EQ(HistoryStr(0, 0), "beta");
}

TEST_F(FileDlgChDir, ChdirShowsTheDirectoryAndRevertGoesBack) {
  bool shown = false, reverted = false;
  Driver.PushText("alpha");
  Driver.PushKey(kbAltC);
  Driver.PushAction([&] {
    shown = Driver.Find("└─deep") && !Driver.Find("beta") && Dialog() &&
            Dialog()->DirList->Dir == Dir + "alpha/";
  });
  Driver.PushKey(kbAltR);
  Driver.PushAction([&] { reverted = Driver.Find("└─beta") && Dialog()->DirList->Dir == Dir; });
  Driver.PushKey(kbAltO);
  EXPECT_EQ(Run(), cmOK);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(reverted);
  EXPECT_EQ(CurrentDir(), Dir);
}

TEST_F(FileDlgChDir, EnterInTheTreeWalksAndOkUsesTheShownDirectory) {
  // The tree focuses the shown directory; Down reaches "alpha", Enter enters it,
  // then Down to "deep", Enter, and OK.
  Driver.PushKey(kbTab);
  Driver.PushKey(kbDown);
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbDown);
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbAltO);
  EXPECT_EQ(Run(), cmOK);
  EXPECT_EQ(CurrentDir(), Dir + "alpha/deep/");

  // And back up by the tree's root components: the first item is "/".
  Driver.PushKey(kbTab);
  Driver.PushKey(kbCtrlPgUp);
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbAltO);
  EXPECT_EQ(Run(), cmOK);
  EXPECT_EQ(CurrentDir(), "/");
}

TEST_F(FileDlgChDir, InvalidDirectoryShowsErrorAndKeepsTheDialogOpen) {
  int errors = 0;
  Driver.PushText("nowhere\r");
  Driver.PushAction([&] { errors += Driver.Find("Invalid directory"); });
  Driver.PushKey(kbEnter);  // closes the error box
  Driver.PushText("nowhere");
  Driver.PushKey(kbAltC);
  Driver.PushAction([&] { errors += Driver.Find("Invalid directory"); });
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(CurrentDir(), Dir);
}

TEST_F(FileDlgChDir, CancelLeavesTheCurrentDirectoryAlone) {
  Driver.PushText("alpha");
  Driver.PushKey(kbAltC);
  Driver.PushKey(kbEsc);
  EXPECT_EQ(Run(), cmCancel);
  EXPECT_EQ(CurrentDir(), Dir);
}

}  // namespace
