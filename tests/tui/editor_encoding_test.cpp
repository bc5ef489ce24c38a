// Files are read in their own encoding into the CP437 buffer and saved back in it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/locale.h"
#include "support/scratch_dir.h"
#include "tui/editor/edit_window.h"
#include "tui/editor/file_editor.h"
#include "tui/editor/stand_ins.h"
#include "tui/editor_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs a test under one locale and puts the one before back.
struct EncodingTest : ::testing::Test {
  TScratchDir Scratch;
  fs::path Dir;
  TEditorDialog Saved;
  // One copy for each edLackingChars question, in the order asked, so a test can read the answers'
  // details after the dialog has returned.
  std::vector<TEditorLackingChars> Asked;
  // With the default, a file holding characters CP437 lacks does not open; a test that wants it
  // open sets cmOK first.
  uint16_t Answer = cmCancel;

  void SetUp() override {
    Scratch.Make("editor-encoding", false);
    Dir = Scratch.Path();
    Saved = EditorDialog;
    // The handler captures this fixture and EditorDialog is global, so TearDown must put the saved
    // one back before the fixture goes.
    EditorDialog = [this](int d, void* info) -> uint16_t {
      // Here info is only known to be a TEditorLackingChars for this one dialog. Any other
      // question fails the test, so tests that expect more kinds install their own handler.
      if (d != edLackingChars) {
        ADD_FAILURE() << "unexpected dialog " << d;
        return cmCancel;
      }
      Asked.push_back(*static_cast<TEditorLackingChars*>(info));
      return Answer;
    };
  }
  void TearDown() override {
    EditorDialog = Saved;
    // The override is static and would otherwise decide how the next test's files are read.
    TFileEditor::ForcedEncoding.reset();
    Scratch.Remove();
  }
  // The constructor does the reading, so a question is already in Asked when this returns. Whether
  // the file was accepted is learned from Valid(cmValid).
  std::unique_ptr<TFileEditor> Open(const fs::path& p) {
    return std::make_unique<TFileEditor>(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, p.string());
  }
};

struct TFileCase {
  const char* Name;
  std::string Bytes;
  TTextEncoding Encoding;
  std::string Text;  // the buffer: CP437
};

// Each case goes through the same file name: write, open, compare the buffer, save without an
// edit, compare the disk. In the first case the bytes C3 A9 become the single byte 82 in the
// buffer and must come back as C3 A9.
TEST_F(EncodingTest, EveryKindOfFileSavesUnchangedByteForByte) {
  TLocale utf8("C.UTF-8");
  // One wrong byte decides for the whole file: in "\xC3\xA9 and \xC3" the last byte starts a
  // sequence that never ends, so even the valid pair before it stays two CP437 characters. The BOM
  // is not part of the buffer's text, yet the save has to write it again.
  const TFileCase cases[] = {
    {"UTF-8, LF", "Caf\xC3\xA9 M\xC3\xBCller \xC2\xBD \xE2\x94\x80\n", TTextEncoding::Utf8,
     "Caf\x82 M\x81ller \xAB \xC4\n"},
    {"UTF-8, CRLF", "Zo\xC3\xAB\r\nBront\xC3\xAB\r\n", TTextEncoding::Utf8, "Zo\x89\r\nBront\x89\r\n"},
    {"UTF-8 with BOM", "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F\n", TTextEncoding::Utf8, "gr\x81\xE1\n"},
    {"UTF-8 with controls", "\x01\t\x0C\x7F\xC3\xA9\x1B\n", TTextEncoding::Utf8, "\x01\t\x0C\x7F\x82\x1B\n"},
    {"CP437 from DOS days", "Caf\x82 M\x81ller \xAB \xC4\xC4\r\n\x1A", TTextEncoding::Cp437,
     "Caf\x82 M\x81ller \xAB \xC4\xC4\r\n\x1A"},
    {"CP437 that is almost UTF-8", "\xC3\xA9 and \xC3", TTextEncoding::Cp437, "\xC3\xA9 and \xC3"},
    {"invalid UTF-8 (overlong)", "\xC0\xAF x \xC3\xA9", TTextEncoding::Cp437, "\xC0\xAF x \xC3\xA9"},
    {"pure ASCII, CRLF", "plain\r\ntext\r\n", TTextEncoding::Utf8, "plain\r\ntext\r\n"},
    {"empty", "", TTextEncoding::Utf8, ""},
  };
  for (const auto& c : cases) {
    fs::path p = Dir / "file.Kor";
    WriteFile(p, c.Bytes);
    auto e = Open(p);
    ASSERT_TRUE(e->Valid(cmValid)) << c.Name;
    EXPECT_EQ(e->Encoding, c.Encoding) << c.Name;
    EXPECT_EQ(e->Text(), c.Text) << c.Name;
    EXPECT_FALSE(e->Modified) << c.Name;
    // SaveFile is called directly because the text is unmodified and the write itself is what is
    // tested.
    ASSERT_TRUE(e->SaveFile()) << c.Name;
    EXPECT_EQ(ReadFile(p), c.Bytes) << c.Name;
  }
  EXPECT_TRUE(Asked.empty());
}

// Plain ASCII bytes are the same in both encodings and an untitled text has no bytes, so only the
// locale can decide what a later non-ASCII character is saved as.
TEST_F(EncodingTest, AsciiAndNewFilesTakeTheLocalesEncoding) {
  WriteFile(Dir / "ascii.Kor", "abc\n");
  {
    // The inner block ends the C locale before the UTF-8 one is set.
    TLocale c("C");
    EXPECT_EQ(Open(Dir / "ascii.Kor")->Encoding, TTextEncoding::Cp437);
    TFileEditor untitled(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, "");
    EXPECT_EQ(untitled.Encoding, TTextEncoding::Cp437);
  }
  TLocale utf8("C.UTF-8");
  EXPECT_EQ(Open(Dir / "ascii.Kor")->Encoding, TTextEncoding::Utf8);
  TFileEditor untitled(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, "");
  EXPECT_EQ(untitled.Encoding, TTextEncoding::Utf8);
}

TEST_F(EncodingTest, AnEditInAUtf8FileSavesUtf8AndTheBomStays) {
  TLocale utf8("C.UTF-8");
  fs::path p = Dir / "bom.Kor";
  // The literal is split after the BOM because C, a and f are hex digits and would be taken into
  // the \xBF escape.
  WriteFile(p, "\xEF\xBB\xBF" "Caf\xC3\xA9\n");
  auto e = Open(p);
  // Moves the cursor behind the final newline, so the insertion is appended.
  e->SetCurPtr(e->BufLen, 0);
  // InsertText takes CP437 bytes whatever the file's encoding: these five become eleven bytes on
  // disk, three of them for C4.
  ASSERT_TRUE(e->InsertText("\x82\xAB\x81\xC4\xE3", false));  // é½ü─π as typed
  ASSERT_TRUE(e->SaveFile());
  EXPECT_EQ(ReadFile(p), "\xEF\xBB\xBF" "Caf\xC3\xA9\n\xC3\xA9\xC2\xBD\xC3\xBC\xE2\x94\x80\xCF\x80");

  // A CP437 file stays CP437 after the same edit.
  fs::path old = Dir / "old.Kor";
  WriteFile(old, "Caf\x82\n");
  auto o = Open(old);
  o->SetCurPtr(o->BufLen, 0);
  ASSERT_TRUE(o->InsertText("\x82\xAB", false));
  ASSERT_TRUE(o->SaveFile());
  EXPECT_EQ(ReadFile(old), "Caf\x82\n\x82\xAB");
}

TEST_F(EncodingTest, EmergencySaveWritesTheFilesEncoding) {
  TLocale utf8("C.UTF-8");
  fs::path p = Dir / "crash.Kor";
  WriteFile(p, "Zo\xC3\xAB\n");
  auto e = Open(p);
  e->SetCurPtr(e->BufLen, 0);
  // Each 82 doubles to C3 A9, so the converted text is 80005 bytes, 5 of them from the first line.
  ASSERT_TRUE(e->InsertText(std::string(40000, '\x82'), false));  // more than one part
  const char* saved = e->EmergencySave();
  ASSERT_NE(saved, nullptr);
  std::string want = "Zo\xC3\xAB\n";
  for (int i = 0; i < 40000; ++i) want += "\xC3\xA9";
  EXPECT_EQ(ReadFile(saved), want);
}

TEST_F(EncodingTest, CharactersCp437LacksAreCountedAskedAboutAndReplacedOnlyWhenAllowed) {
  TLocale utf8("C.UTF-8");
  fs::path p = Dir / "euro.Kor";
  // Euro sign, Greek beta (0xE1 would come back as the sharp s), an emoji, a CJK character.
  const std::string bytes = "ok\n\tprice 5\xE2\x82\xAC \xCE\xB2 \xF0\x9F\x98\x80\n\xE6\x97\xA5\n";
  WriteFile(p, bytes);

  Answer = cmCancel;
  EXPECT_FALSE(Open(p)->Valid(cmValid));
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].FileName, p.string());
  EXPECT_EQ(Asked[0].Lacking.Count, 4u);
  EXPECT_EQ(Asked[0].Lacking.Line, 2u);
  EXPECT_EQ(Asked[0].Lacking.Column, 16u);  // the tab counts to column 9
  EXPECT_EQ(Asked[0].Lacking.First, 0x20ACu);

  Answer = cmOK;
  auto e = Open(p);
  ASSERT_TRUE(e->Valid(cmValid));
  // One '?' for each character, not for each byte: the emoji's four bytes give one.
  EXPECT_EQ(e->Text(), "ok\n\tprice 5? ? ?\n?\n");
  EXPECT_FALSE(e->Modified);
  EXPECT_EQ(ReadFile(p), bytes) << "opening changes nothing on disk";
}

TEST_F(EncodingTest, TheGuessCanBeOverridden) {
  TLocale utf8("C.UTF-8");
  fs::path p = Dir / "forced.Kor";
  WriteFile(p, "Caf\xC3\xA9\n");
  // Must be set before Open, since the encoding is settled while the constructor reads.
  TFileEditor::ForcedEncoding = TTextEncoding::Cp437;
  auto e = Open(p);
  EXPECT_EQ(e->Encoding, TTextEncoding::Cp437);
  EXPECT_EQ(e->Text(), "Caf\xC3\xA9\n");  // shown as the DOS box characters

  // Read as UTF-8, a CP437 file's bytes are not UTF-8: each is a stand-in, after the question.
  WriteFile(p, "Caf\x82\n");
  TFileEditor::ForcedEncoding = TTextEncoding::Utf8;
  Answer = cmOK;
  auto u = Open(p);
  EXPECT_EQ(u->Encoding, TTextEncoding::Utf8);
  // A single question for both opens: read as CP437, no byte lacks a character.
  ASSERT_EQ(Asked.size(), 1u);
  // The lone 82 cannot start a UTF-8 sequence, so it is reported as U+FFFD, the replacement
  // character.
  EXPECT_EQ(Asked[0].Lacking.First, 0xFFFDu);
  EXPECT_EQ(u->Text(), "Caf?\n");
}

// The characters code page 437 lacks are saved back as they were where the text around
// them was edited; one that an edit took makes the save ask, and Cancel (the default)
// leaves the file as it was.
TEST_F(EncodingTest, StandInsAreSavedBackAndASaveAsksBeforeWritingOne) {
  TLocale utf8("C.UTF-8");
  fs::path p = Dir / "m.txt";
  const std::string bytes = "Caf\xC3\xA9 \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 \xE2\x82\xAC\n";
  WriteFile(p, bytes);
  Answer = cmOK;
  std::vector<int> dialogs;
  // Replaces the fixture's handler, as more than one kind of question is expected. Opening is
  // always accepted and Save As always names other.txt; Answer is left for the rest, here
  // edStandInsLost.
  EditorDialog = [&](int d, void* info) -> uint16_t {
    dialogs.push_back(d);
    if (d == edSaveAs) {
      *static_cast<std::string*>(info) = (Dir / "other.txt").string();
      return cmOK;
    }
    return d == edLackingChars ? cmOK : Answer;
  };
  TEditWindow w(TRect(0, 0, 60, 10), p.string(), 1);
  TFileEditor& e = *w.Editor;
  EXPECT_EQ(e.Text(), "Caf\x82 \xDA\xC4\xBF ?? ? ?\n");
  EXPECT_EQ(w.GetTitle(255), p.string() + " (UTF-8, with stand-ins)");
  // Edits before, between and after them.
  Feed(e, Typed("> "));
  e.SetCurPtr(12, false);  // between the two CJK stand-ins
  Feed(e, Typed("|"));
  Feed(e, {K(kbCtrlEnd)});
  Feed(e, Typed("end"));
  ASSERT_TRUE(e.Save());
  const std::string edited = "> Caf\xC3\xA9 \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xE6\x97\xA5|\xE6\x9C\xAC \xF0\x9F\x98\x80 \xE2\x82\xAC\nend";
  EXPECT_EQ(ReadFile(p), edited);
  EXPECT_EQ(dialogs, std::vector<int>{edLackingChars}) << "no question while every one is kept";

  // Typed over the emoji (overwrite), then undone: the text holds a plain '?' there now.
  e.SetCurPtr(15, false);
  // Ins switches to overwrite and back around the x. Undo restores the character '?', but not the
  // link to the emoji's bytes.
  Feed(e, {K(kbIns), K('x'), K(kbIns), K(kbCtrlU)});
  ASSERT_EQ(e.Text().substr(15, 1), "?");
  // The order matters: Cancel and No must leave m.txt as it was, so Yes, which changes it, comes
  // last.
  for (uint16_t answer : {cmCancel, cmNo, cmYes}) {
    dialogs.clear();
    Answer = answer;
    EXPECT_EQ(e.Save(), answer != cmCancel);
    EXPECT_EQ(dialogs[0], edStandInsLost);
    EXPECT_EQ(ReadFile(p), answer == cmYes ? "> Caf\xC3\xA9 \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xE6\x97\xA5|\xE6\x9C\xAC ? \xE2\x82\xAC\nend" : edited);
    if (answer == cmNo) {
      EXPECT_EQ(ReadFile(Dir / "other.txt"), "> Caf\xC3\xA9 \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xE6\x97\xA5|\xE6\x9C\xAC ? \xE2\x82\xAC\nend");
      // Save As gave the editor the name other.txt; the Yes round has to write m.txt again.
      e.FileName = p.string();
    }
  }
  dialogs.clear();
  ASSERT_TRUE(e.Save());
  EXPECT_TRUE(dialogs.empty()) << "asked once, at the save that wrote it";
  // A new text altogether keeps none of the old places.
  e.SetEditorText("? plain\n");
  e.Modified = true;
  ASSERT_TRUE(e.Save());
  EXPECT_EQ(ReadFile(p), "? plain\n");
  EXPECT_EQ(w.GetTitle(255), p.string() + " (UTF-8)");
}

TEST_F(EncodingTest, StandInsAfterADecomposedAccentKeepTheirPlaces) {
  // The accent composes, so the text is shorter than the file's characters: each stand-in
  // is where the composed text has it, and is saved back without a question.
  TLocale utf8("C.UTF-8");
  fs::path p = Dir / "nfd.txt";
  WriteFile(p, "Cafe\xCC\x81 \xE2\x82\xAC \xE6\x97\xA5\n");
  std::vector<int> dialogs;
  EditorDialog = [&](int d, void*) -> uint16_t {
    dialogs.push_back(d);
    return cmOK;
  };
  TEditWindow w(TRect(0, 0, 60, 10), p.string(), 1);
  TFileEditor& e = *w.Editor;
  EXPECT_EQ(e.Text(), "Caf\x82 ? ?\n");
  Feed(e, {K(kbCtrlEnd)});
  Feed(e, Typed("end"));
  ASSERT_TRUE(e.Save());
  // The accent is saved composed, as C3 A9, so this file does not come back byte for byte.
  EXPECT_EQ(ReadFile(p), "Caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\nend");
  EXPECT_EQ(dialogs, std::vector<int>{edLackingChars});
}

// Runs random edits against TStandIns and against a plain list of positions, and compares the two
// after each edit.
TEST(StandIns, PlacesFollowEditsAnywhere) {
  // A fixed seed makes each run the same, so a failing round and edit can be repeated.
  uint32_t seed = 7;
  auto next = [&] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += next() % 4 == 0 ? "\xE2\x82\xAC" : "a";
    TStandIns s;
    TLackingChars lacking;
    // Large enough, as a character never takes more bytes in CP437 than in UTF-8.
    std::string converted(text.size(), '\0');
    Utf8ToCp437Text(text, converted.data(), '?', lacking, [&s](uint64_t at, std::string_view b) { s.Add(at, b); });
    std::vector<std::pair<TBufPos, int>> model;  // position, the stand-in's number
    TBufPos len = 0;
    int number = 0;
    // Positions count converted characters: len grows by one for a euro sign while i passes its
    // three bytes.
    for (size_t i = 0; i < text.size(); ++len) {
      if (text[i] == 'a') { ++i; continue; }
      model.push_back({len, number++});
      i += 3;
    }
    uint64_t lost = 0;
    for (int edit = 0; edit < 30; ++edit) {
      // Replaces 0 to 3 characters by 0 to 2 new ones; from may equal len, which is an append.
      TBufPos from = next() % (len + 1), to = std::min<TBufPos>(len, from + next() % 4);
      TBufPos added = next() % 3;
      // Edit gets the length before the change and is not told how much is added; that shows only
      // in the new length given to ForEach below.
      s.Edit(from, to, len);
      std::vector<std::pair<TBufPos, int>> kept;
      for (auto [p, n] : model) {
        if (p >= from && p < to) { ++lost; continue; }
        // With from 5, to 7 and one character added, places 5 and 6 are lost and 7 becomes 6. In a
        // pure insertion a place at from itself moves right.
        kept.push_back({p >= to ? p - (to - from) + added : p, n});
      }
      model = kept;
      len = len - (to - from) + added;
      std::vector<TBufPos> got;
      s.ForEach(len, [&](TBufPos p, std::string_view b) { got.push_back(p); return b == "\xE2\x82\xAC"; });
      std::vector<TBufPos> want;
      for (auto [p, n] : model) want.push_back(p);
      ASSERT_EQ(got, want) << "round " << round << " edit " << edit;
      ASSERT_EQ(s.Lost, lost);
    }
  }
}

TEST_F(EncodingTest, TheTitleShowsTheNameAsTheScreenDoesAndAUtf8File) {
  TLocale utf8("C.UTF-8");
  fs::path p = Dir / "Caf\xC3\xA9.Kor";
  WriteFile(p, "x\xC3\xA9\n");
  TEditWindow w(TRect(0, 0, 60, 10), p.string(), 1);
  EXPECT_EQ(w.Editor->FileName, p.string()) << "the system's bytes";
  EXPECT_EQ(w.GetTitle(255), (Dir / "Caf\x82.Kor").string() + " (UTF-8)");
  // The name is shown by the locale, not by the file's encoding: forced to CP437 the title loses
  // its suffix but still shows 82 for the é.
  TFileEditor::ForcedEncoding = TTextEncoding::Cp437;
  TEditWindow old(TRect(0, 0, 60, 10), p.string(), 2);
  EXPECT_EQ(old.GetTitle(255), (Dir / "Caf\x82.Kor").string());
}

}  // namespace
