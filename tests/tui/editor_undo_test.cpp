// Undo and Redo over runs of edits: each edit is one step back and one step forward.
#include <gtest/gtest.h>

#include <functional>

#include "tui/editor/undo_history.h"
#include "tui/editor_fixture.h"

namespace {

using TStep = std::function<void(TEditor&)>;

TStep Keys(std::vector<TEvent> keys) {
  return [keys](TEditor& e) { Feed(e, keys); };
}
// The cursor moved by keys (which end a run of typing) to column p of the first line.
TStep At(int p, TStep step) {
  return [p, step](TEditor& e) {
    Feed(e, {K(kbCtrlHome)});
    for (int i = 0; i < p; ++i) Feed(e, {K(kbRight)});
    step(e);
  };
}
TStep ReplaceAll(std::string find, std::string with) {
  return [find, with](TEditor& e) {
    FindStr = find;
    ReplaceStr = with;
    EditorFlags = efBackupFiles | efDoReplace | efReplaceAll;
    e.SetCurPtr(0, false);
    e.DoSearchReplace();
  };
}

struct EditorUndoTest : ::testing::Test {
  TEditor Clip{TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096};
  TEditor* SavedClipboard = Clipboard;
  uint16_t SavedFlags = EditorFlags;
  std::string SavedFind = FindStr, SavedReplace = ReplaceStr;
  void SetUp() override {
    Clipboard = &Clip;
    Clip.CanUndo = false;
  }
  void TearDown() override {
    Clipboard = SavedClipboard;
    EditorFlags = SavedFlags;
    FindStr = SavedFind;
    ReplaceStr = SavedReplace;
  }
};

TEST_F(EditorUndoTest, EachEditIsOneStepBackAndForward) {
  const uint16_t S = kbShift;
  struct TCase {
    const char* Name;
    std::string Before;
    std::vector<TStep> Steps;
  };
  std::vector<TCase> cases = {
      {"typing, enter, delete word, paste, cut, replace all",
       "one two three\r\nfour|",
       {Keys(Typed(" five")), At(3, Keys({K(kbEnter)})), At(0, Keys({K(kbCtrlT)})),
        At(0, Keys({K(kbCtrlRight, S), K(kbCtrlIns), K(kbEnd), K(kbShiftIns)})),
        At(0, Keys({K(kbDown, S), K(kbShiftDel)})),
        // A run of typing, line breaks included, is one step.
        At(0, [](TEditor& e) { Feed(e, Typed("six")); Feed(e, {K(kbEnter)}); Feed(e, Typed("seven")); }),
        ReplaceAll("e", "EE")}},
      {"backspacing into the text in front, then typing elsewhere",
       "abc|def",
       {Keys({K(kbBack), K(kbBack)}), At(3, Keys(Typed("xy"))), Keys({K(kbCtrlY)})}},
      {"replace all over an LF text, then undo of a typed run", "a-b\n-c|",
       {Keys(Typed("--")), ReplaceAll("-", "\n"), Keys(Typed("z"))}},
      {"paste joined to nothing: a paste is its own step", "x|y",
       {Keys(Typed("ab")), [](TEditor& e) { e.PasteText("P\nQ"); }, Keys(Typed("cd"))}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditor e(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, 4096);
    LoadState(e, c.Before);
    std::vector<std::string> texts{e.Text()};
    for (const TStep& step : c.Steps) {
      step(e);
      ASSERT_NE(e.Text(), texts.back()) << "step " << texts.size() << " changed nothing";
      texts.push_back(e.Text());
    }
    for (size_t k = texts.size() - 1; k-- > 0;) {
      Feed(e, {K(kbCtrlU)});
      EXPECT_EQ(e.Text(), texts[k]) << "undo back to after step " << k;
    }
    EXPECT_FALSE(e.HasUndo());
    Feed(e, {K(kbAltBack)});
    EXPECT_EQ(e.Text(), texts[0]);
    for (size_t k = 1; k < texts.size(); ++k) {
      Feed(e, {K(kbCtrlW)});
      EXPECT_EQ(e.Text(), texts[k]) << "redo forward to after step " << k;
    }
    EXPECT_FALSE(e.HasRedo());
    // Back half way, then an edit: the steps undone are gone for Redo.
    Feed(e, {K(kbCtrlU), K(kbCtrlU)});
    Feed(e, Typed("!"));
    EXPECT_FALSE(e.HasRedo());
    Feed(e, {K(kbCtrlU)});
    EXPECT_EQ(e.Text(), texts[texts.size() - 3]);
  }
}

TEST(UndoHistory, KeepsAtMostTheBoundAndAlwaysTheNewestStep) {
  TUndoHistory h;
  for (size_t i = 0; i < TUndoHistory::MaxSteps + 50; ++i) h.Push({static_cast<TBufPos>(i), 1, {}, "x", false});
  EXPECT_EQ(h.Steps(), TUndoHistory::MaxSteps);
  EXPECT_EQ(h.TakeUndo().Pos, TUndoHistory::MaxSteps + 49);  // the newest kept, the oldest gone

  TUndoHistory big;
  const std::string mb(size_t{1} << 20, 'm');
  for (int i = 0; i < 40; ++i) big.Push({0, 0, {}, mb, false});
  EXPECT_LE(big.Bytes(), TUndoHistory::MaxBytes);
  EXPECT_GE(big.Bytes(), TUndoHistory::MaxBytes - mb.size());
  // A step bigger than the whole bound still stands alone: the last edit can be undone.
  big.Push({0, 0, {}, std::string(TUndoHistory::MaxBytes * 2, 'h'), false});
  EXPECT_EQ(big.Steps(), 1u);
  // A step of joined records goes whole or not at all.
  TUndoHistory joined;
  joined.Push({0, 0, {}, mb, false});
  for (int i = 0; i < 3; ++i) joined.Push({0, 0, {}, mb, true});
  joined.Push({0, 0, {}, std::string(TUndoHistory::MaxBytes - mb.size(), 'n'), false});
  EXPECT_EQ(joined.Steps(), 1u);
  EXPECT_EQ(joined.Bytes(), TUndoHistory::MaxBytes - mb.size());
}

}  // namespace
