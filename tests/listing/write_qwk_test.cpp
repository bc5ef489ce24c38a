// The Write-packet command on a gap buffer, with the global ListingMailer, the real
// archivers and a minimal application on the memory driver.
#include "listing/write_qwk.h"

#include <gtest/gtest.h>

#include <string>

#include "listing/text_blocks.h"
#include "listing_fixture.h"
#include "mailer/mailer_fixture.h"
#include "support/screen.h"
#include "qwk/run_tool.h"

namespace {
using namespace mailer_test;

const std::string& Example = example::Listing;

struct WriteQwkTest : TScratchTest {
  TMemoryDriver Driver{80, 25};
  TTestApp App;
  TGapBuffer Editor;
  TConferenceDetails SavedDetails;
  TSendOptions SavedOptions;

  void SetUp() override {
    TScratchTest::SetUp();
    TProgram::Driver = &Driver;
    App.Init();
    UsePathWith(true, true);
    SavedDetails = ListingMailer.Details;
    SavedOptions = ListingMailer.SendOptions;
    ListingMailer.Init();
  }
  void TearDown() override {
    ListingMailer.Details = SavedDetails;
    ListingMailer.SendOptions = SavedOptions;
    App.Done();
    TProgram::Driver = nullptr;
    TScratchTest::TearDown();
  }
  std::string Packed() {
    TToolOutput out;
    EXPECT_EQ(RunToolArgs(ArchiverSettings.PkunzipPath, {"-p", "ZRK.REP", "ZRK.MSG"}, &out), 0) << out.Stderr;
    return out.Stdout;
  }
};

TEST_F(WriteQwkTest, EmptySelectionIsRefusedAndNothingChanges) {
  LoadMarked(Editor, "{}----\n" + example::Header + "----\n", 5);
  const std::string before = RenderMarked(Editor);
  const std::string moderator = ListingMailer.Details.Moderator.Str();
  TScreenShot box;
  Driver.PushAction([&] { box = Shot(Driver); });
  Driver.PushKey(kbEnter);
  WriteQwk(Editor);
  ExpectScreen(box, TRect(20, 8, 60, 17), R"(
╔═[■]═══════════ Error ════════════════╗
║                                      ║
║  You must SELECT text first.         ║
║      (Use Shift and Arrow keys)      ║
║                                      ║
║                                      ║
║                  OK   ▄              ║
║                ▀▀▀▀▀▀▀▀              ║
╚══════════════════════════════════════╝
)");
  EXPECT_EQ(RenderMarked(Editor), before);
  EXPECT_EQ(Editor.CurPtr, 5);
  EXPECT_EQ(ListingMailer.Details.Moderator.Str(), moderator);
  EXPECT_EQ(Driver.QueueSize(), 0u);
}

TEST_F(WriteQwkTest, TenCharactersAreTooFewElevenGoOn) {
  struct TCase {
    const char* Body;
    bool Asked;
  } cases[] = {{"12345678\n", false}, {"123456789\n", true}};  // 10 and 11 bytes with the CR LF
  for (const TCase& c : cases) {
    // Header, a body line (CR LF included in the count) and the closing line.
    std::string marked = "{----\n" + example::Header + c.Body + "----\n}";
    LoadMarked(Editor, marked, 0);
    TScreenShot shot;
    Driver.PushAction([&] { shot = Shot(Driver); });
    Driver.PushKey(kbEsc);
    WriteQwk(Editor);
    const char *t1, *t2;
    uint16_t l1, l2;
    GetTextBlocks(Editor, t1, l1, t2, l2);
    EXPECT_EQ(l1 + l2, std::string(c.Body).size() + 1) << "narrowed to the body";
    if (c.Asked) {
      EXPECT_TRUE(Shows(shot, "Conference Details")) << c.Body;
      EXPECT_FALSE(Shows(shot, "Not enough data in buffer/ marked.")) << c.Body;
    } else {
      EXPECT_TRUE(Shows(shot, "Not enough data in buffer/ marked.")) << c.Body;
      EXPECT_FALSE(Shows(shot, "Conference Details")) << c.Body;
    }
    EXPECT_EQ(ListingMailer.Details.ShortName.Str(), "GARDEN") << "details stored either way";
  }
  EXPECT_FALSE(std::filesystem::exists("ZRK.MSG"));
}

TEST_F(WriteQwkTest, ABodyBeyondOneMessageIsRefusedAsTooLong) {
  // A body of 200,000 bytes lying across the gap, far beyond 16-bit positions.
  std::string body = "MODERATOR: Ann Example\nAT BBS: Example Board\n";
  for (int i = 0; i < 4000; ++i) body += "Line " + std::to_string(i) + std::string(40, '.') + "\n";
  std::string marked = "{----\n" + example::Header + body + "----\n}";
  LoadMarked(Editor, marked, 150000);
  TScreenShot box;
  Driver.PushKey(kbEnter);  // details confirmed
  Driver.PushKey(kbEnter);  // where-to-send confirmed
  Driver.PushAction([&] { box = Shot(Driver); });
  Driver.PushKey(kbEnter);
  WriteQwk(Editor);
  EXPECT_TRUE(Shows(box, "The message is too long"));
  EXPECT_EQ(ListingMailer.Details.ShortName.Str(), "GARDEN");
  EXPECT_EQ(Editor.SelEnd - Editor.SelStart, ToCrLf(body).size()) << "narrowed to the body";
  EXPECT_FALSE(std::filesystem::exists("ZRK.REP")) << "nothing sent";
}

TEST_F(WriteQwkTest, CursorHiddenDuringAskAndShownAfterAsCancelled) {
  LoadMarked(Editor, std::string("{") + Example + "}", 0);
  Desktop->ShowCursor();
  bool hidden = false;
  Driver.PushAction([&] { hidden = !Desktop->GetState(sfCursorVis); });
  Driver.PushKey(kbEnter);  // details confirmed
  Driver.PushKey(kbEsc);    // where-to-send cancelled
  WriteQwk(Editor);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(Desktop->GetState(sfCursorVis));
  EXPECT_FALSE(std::filesystem::exists("ZRK.MSG")) << "nothing sent";
  EXPECT_FALSE(std::filesystem::exists("ZRK.REP"));
}

TEST_F(WriteQwkTest, SelectedExampleBecomesOneMessage) {
  // Selected upwards: the cursor, and so the gap, at the start of the selection.
  LoadMarked(Editor, std::string("{") + Example + "}", 0);
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbEnter);
  WriteQwk(Editor);
  EXPECT_TRUE(Desktop->GetState(sfCursorVis));
  std::string body = ExampleMessage();
  std::string packed = Packed();
  ASSERT_EQ(packed.size(), 128u * 5);
  EXPECT_EQ(packed.substr(0, 128), "ZRK" + std::string(125, ' '));
  EXPECT_EQ(packed.substr(128 + 46, 25), "Ann Example" + std::string(14, ' '));
  EXPECT_EQ(packed.substr(256), body + std::string(384 - body.size(), ' '));
  EXPECT_EQ(Editor.Text(), ToCrLf(Example)) << "the text is not changed";
}

}  // namespace
