// The Write-packet command on a gap buffer, with the global ListingMailer, the real
// archivers and a minimal application on the memory driver.
#include "listing/write_qwk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "tui/editor/file_editor.h"

#include "listing/text_blocks.h"
#include "listing_fixture.h"
#include "mailer/mailer_fixture.h"
#include "support/files.h"
#include "support/locale.h"
#include "support/screen.h"
#include "qwk/tools/run_tool.h"
#include "tui/status_line.h"

namespace {
using namespace mailer_test;

const std::string& Example = example::Listing;

// Each test gets a fresh application on an 80 by 25 memory screen. ListingMailer is global and
// outlives the fixture, so its details and send options are copied before a test and put back
// after it. Tests script the user beforehand: they queue keys and actions on Driver, then call
// WriteQwk, which takes them in order as its boxes and dialogs wait for input.
struct WriteQwkTest : TScratchTest {
  TMemoryDriver Driver{80, 25};
  TTestApp App;
  TGapBuffer Editor;
  TConferenceDetails SavedDetails;
  TSendOptions SavedOptions;

  void SetUp() override {
    TScratchTest::SetUp();
    // The driver has to be in place before App.Init, and TearDown clears the pointer only after
    // App.Done, because Driver is a member and dies with the fixture.
    TProgram::Driver = &Driver;
    App.Init();
    UsePathWith(true, true);
    // Copied before ListingMailer.Init, so that TearDown restores what was there before this
    // fixture touched it.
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
  // Unzips the message file out of the packet to standard output and returns its bytes, so the
  // checks read what really went into the archive. A failing unzip is reported but does not stop
  // the test; the caller then gets whatever output there was.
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
  // The action runs while the box is waiting for input, so the shot shows the box; the Enter
  // queued behind it then closes it. The other tests capture their screens in the same way.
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
  // An empty queue proves that the box opened and took both the action and the Enter.
  EXPECT_EQ(Driver.QueueSize(), 0u);
}

TEST_F(WriteQwkTest, TenCharactersAreTooFewElevenGoOn) {
  struct TCase {
    const char* Body;
    // True when the text is long enough for the details dialog to open, false when the error box
    // should come instead.
    bool Asked;
  } cases[] = {{"12345678\n", false}, {"123456789\n", true}};  // 10 and 11 bytes with the CR LF
  for (const TCase& c : cases) {
    // Header, a body line (CR LF included in the count) and the closing line.
    std::string marked = "{----\n" + example::Header + c.Body + "----\n}";
    LoadMarked(Editor, marked, 0);
    TScreenShot shot;
    Driver.PushAction([&] { shot = Shot(Driver); });
    // Esc closes the error box as well as the details dialog, so one script serves both cases.
    Driver.PushKey(kbEsc);
    WriteQwk(Editor);
    if (c.Asked) {
      EXPECT_TRUE(Shows(shot, "Conference Details")) << c.Body;
      EXPECT_FALSE(Shows(shot, "Not enough data in buffer/ marked.")) << c.Body;
    } else {
      EXPECT_TRUE(Shows(shot, "Not enough data in buffer/ marked.")) << c.Body;
      EXPECT_FALSE(Shows(shot, "Conference Details")) << c.Body;
    }
    // The listing is parsed before its length is judged, so the short name is stored even for the
    // body that is refused.
    EXPECT_EQ(ListingMailer.Details.ShortName.Str(), "GARDEN") << "details stored either way";
    EXPECT_EQ(RenderMarked(Editor), marked) << "nothing written: the selection is back";
  }
  EXPECT_FALSE(std::filesystem::exists("ZRK.MSG"));
}

TEST_F(WriteQwkTest, ABodyBeyondOneMessageIsRefusedAsTooLong) {
  // A body of 200,000 bytes lying across the gap, far beyond 16-bit positions.
  std::string body = "MODERATOR: Ann Example\nAT BBS: Example Board\n";
  // In the buffer a line takes 5 + 40 + 2 bytes plus its digits. The 4000 numbers have 14,890
  // digits together, so these lines alone make 188,000 + 14,890 = 202,890 bytes.
  for (int i = 0; i < 4000; ++i) body += "Line " + std::to_string(i) + std::string(40, '.') + "\n";
  std::string marked = "{----\n" + example::Header + body + "----\n}";
  LoadMarked(Editor, marked, 150000);
  TScreenShot box;
  // Refused before the dialogs: no field they hold could make it fit.
  Driver.PushAction([&] { box = Shot(Driver); });
  Driver.PushKey(kbEnter);
  WriteQwk(Editor);
  EXPECT_TRUE(Shows(box, "The message is too long"));
  EXPECT_FALSE(Shows(box, "Conference Details"));
  EXPECT_EQ(ListingMailer.Details.ShortName.Str(), "GARDEN");
  EXPECT_EQ(RenderMarked(Editor), marked) << "nothing sent: the selection is back";
  EXPECT_FALSE(std::filesystem::exists("ZRK.REP")) << "nothing sent";
}

TEST_F(WriteQwkTest, CursorHiddenDuringAskAndShownAfterAsCancelled) {
  LoadMarked(Editor, std::string("{") + Example + "}", 0);
  // Made visible first, so that the last cursor check shows it was brought back after being
  // hidden.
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
  // The first Enter confirms the conference details, the second the where-to-send dialog.
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbEnter);
  WriteQwk(Editor);
  EXPECT_TRUE(Desktop->GetState(sfCursorVis));
  std::string body = ExampleMessage();
  std::string packed = Packed();
  // Five blocks of 128 bytes: the opening block with the packet's name, the message header, and
  // three blocks of text.
  ASSERT_EQ(packed.size(), 128u * 5);
  EXPECT_EQ(packed.substr(0, 128), "ZRK" + std::string(125, ' '));
  // The sender's name follows status (1), number (7), date (8), time (5) and addressee (25), which
  // puts it at offset 46 of the header block; it is padded with spaces to 25 bytes.
  EXPECT_EQ(packed.substr(128 + 46, 25), "Ann Example" + std::string(14, ' '));
  // The text starts after two blocks, at 256, and is filled with spaces to 3 * 128 = 384 bytes.
  // The expected body must not be longer than that, or the unsigned subtraction would wrap.
  EXPECT_EQ(packed.substr(256), body + std::string(384 - body.size(), ' '));
  EXPECT_EQ(Editor.Text(), ToCrLf(Example)) << "the text is not changed";
}

TEST_F(WriteQwkTest, AUtf8ListingAndItsCp437TwinGiveTheSameMessage) {
  TLocale utf8("C.UTF-8");
  const std::string cp437 =
      "----\r\n123. CAFE Caf\x82 Talk\r\nMODERATOR: Zo\x89 Bront\x89\r\nAT BBS: M\x81ller Board\r\n"
      "Entry Date: 03-15-95\r\n\xC4\xC4 \xAB cup each \xC4\xC4\r\n----\r\n";
  const std::string utf8Bytes = Cp437ToUtf8Text(cp437);
  // If the conversion changed nothing, both rounds would load the same bytes and the comparison of
  // packets would prove nothing.
  ASSERT_NE(utf8Bytes, cp437);
  std::vector<std::string> packets;
  for (const std::string& bytes : {utf8Bytes, cp437}) {
    // A send adds to a packet that is already there, so the first round's files must go or the
    // second packet would hold two messages.
    std::filesystem::remove("ZRK.REP");
    std::filesystem::remove("ZRK.MSG");
    WriteFile("listing.Kor", bytes);
    TFileEditor file(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, "listing.Kor");
    ASSERT_TRUE(file.Valid(cmValid));
    // Whichever encoding the file has, the editor holds CP437 after loading; the equal packets
    // follow from this.
    EXPECT_EQ(file.Text(), cp437);
    file.SelStart = 0;
    file.SelEnd = file.BufLen;
    Driver.PushKey(kbEnter);
    Driver.PushKey(kbEnter);
    WriteQwk(file);
    packets.push_back(Packed());
  }
  ASSERT_EQ(packets[0], packets[1]);
  EXPECT_NE(packets[0].find("Zo\x89 Bront\x89"), std::string::npos) << "the packet is CP437";
}

TEST_F(WriteQwkTest, InAUtf8ListingOnlyARealPiIsRefused) {
  TLocale utf8("C.UTF-8");
  TEditorDialog saved = EditorDialog;
  // Answers OK to the question about characters the code page lacks and Cancel to the others, so
  // that no queued key is spent on them.
  EditorDialog = [](int d, void*) -> uint16_t { return d == edLackingChars ? cmOK : cmCancel; };
  const std::string head = "----\n123. NIHON Nihon Talk\nMODERATOR: Ann\n";
  struct { std::string Body; bool Refused; } cases[] = {
      {"Tips on \xE6\x97\xA5\xE6\x9C\xAC growing.\n", false},  // Japanese: stand-ins, no 0xE3
      {"Tips on \xCF\x80 growing.\n", true},                       // a real pi
  };
  for (const auto& c : cases) {
    std::filesystem::remove("ZRK.REP");
    std::filesystem::remove("ZRK.MSG");
    WriteFile("nihon.Kor", head + c.Body + "----\n");
    TFileEditor file(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, "nihon.Kor");
    ASSERT_TRUE(file.Valid(cmValid));
    file.SelStart = 0;
    file.SelEnd = file.BufLen;
    std::string box;
    Driver.PushAction([&] { box = Driver.Screen(); });
    Driver.PushKey(kbEnter);
    // A refusal is one box and needs one Enter; a listing that passes needs a second one for the
    // where-to-send dialog.
    if (!c.Refused) Driver.PushKey(kbEnter);
    WriteQwk(file);
    bool refused = box.find("Line 4, column 9 of the listing") != std::string::npos &&
                   box.find("\u03C0 (byte 0xE3)") != std::string::npos;
    EXPECT_EQ(refused, c.Refused) << box;
    EXPECT_EQ(std::filesystem::exists("ZRK.MSG"), !c.Refused);
    if (!c.Refused) {
      // Each of the two Japanese characters takes three bytes in the file but becomes a single
      // question mark in the message.
      EXPECT_NE(Packed().find("Tips on ?? growing."), std::string::npos);
    }
  }
  EditorDialog = saved;
}

TEST_F(WriteQwkTest, MissingToolIsToldAtOnceAndNoDialogOpens) {
  const std::string marked = std::string("{") + Example + "}";
  LoadMarked(Editor, marked, 0);
  // A marker value: parsing the example would overwrite it, so finding it afterwards shows that
  // the tool check comes before the parse.
  ListingMailer.Details.Moderator = "before";
  ArchiverSettings.PkunzipPath.clear();
  WriteFile("ZRK.REP", "PK");  // unzip is needed for a packet only
  std::string box;
  Driver.PushAction([&] { box = Driver.Screen(); });
  Driver.PushKey(kbEnter);
  Driver.PushAction([] {});  // would be taken by a dialog
  WriteQwk(Editor);
  EXPECT_NE(box.find("Required utility unzip not found."), std::string::npos) << box;
  EXPECT_NE(box.find("sudo apt-get install unzip"), std::string::npos) << box;
  // The action left in the queue is the proof: a dialog waiting for input would have taken it.
  EXPECT_EQ(Driver.QueueSize(), 1u) << "no dialog after the box";
  EXPECT_EQ(ListingMailer.Details.Moderator.Str(), "before") << "not parsed";
  EXPECT_EQ(RenderMarked(Editor), marked);
}

TEST_F(WriteQwkTest, LineEndByteInAParsedFieldIsRefusedBeforeTheDialogs) {
  const std::string marked = "{----\n123. GARDEN Garden \xE3 Talk\nMODERATOR: Ann\nTips on growing.\n----\n}";
  LoadMarked(Editor, marked, 0);
  std::string box;
  Driver.PushAction([&] { box = Driver.Screen(); });
  Driver.PushKey(kbEnter);  // a dialog after the box would find no key and fail the test
  WriteQwk(Editor);
  EXPECT_NE(box.find("The field \"Conference Name\" holds the character"), std::string::npos) << box;
  EXPECT_EQ(Driver.QueueSize(), 0u);
  EXPECT_FALSE(std::filesystem::exists("ZRK.MSG"));
  EXPECT_EQ(RenderMarked(Editor), marked) << "nothing sent: the selection is back";
}

TEST_F(WriteQwkTest, LineEndByteInTheListingIsRefusedWithItsPlace) {
  struct TCase {
    std::string Listing;
    uint16_t Gap;  // where the cursor, and so the gap, lies
    const char* Place;
  } cases[] = {
      {"----\n123. GARDEN Garden Talk\nMODERATOR: Ann\nTips on \xE3 growing.\n----\n", 0,
       "Line 4, column 9 of the listing"},
      {"----\n123. GARDEN Garden Talk\nMODERATOR: Ann\nTips on \xE3 growing.\n----\n", 50,
       "Line 4, column 9 of the listing"},  // the gap inside the body, before the byte
      {"Note\n----\n123. GARDEN Garden Talk\nMODERATOR: Ann\n\tx\xE3y and more\n----\n", 200,
       "Line 5, column 10 of the listing"},  // after a tab; the gap behind the text
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Place);
    std::string marked = c.Listing;
    marked.insert(c.Listing.find("----"), "{");
    marked += "}";
    // In the first two listings the lines before the body take 6 + 25 + 16 = 47 bytes with their
    // CR LF, so the byte lies at 55 and a gap at 50 splits its line. In the third, the tab moves x
    // to column 9 and the byte to column 10, though it is only the third byte of its line.
    LoadMarked(Editor, marked, c.Gap);
    std::string box;
    Driver.PushAction([&] { box = Driver.Screen(); });
    Driver.PushKey(kbEnter);  // a dialog after the box would find no key and fail the test
    WriteQwk(Editor);
    EXPECT_NE(box.find(c.Place), std::string::npos) << box;
    EXPECT_EQ(RenderMarked(Editor), marked);
  }
  EXPECT_FALSE(std::filesystem::exists("ZRK.MSG"));
}

TEST_F(WriteQwkTest, CancelPutsTheSelectionBackASendKeepsItNarrowed) {
  const std::string marked = std::string("{") + Example + "}";
  LoadMarked(Editor, marked, 0);
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbEsc);  // where-to-send cancelled
  WriteQwk(Editor);
  EXPECT_EQ(RenderMarked(Editor), marked);

  // F9 again reads the same listing, and this time sends it.
  std::string details;
  Driver.PushAction([&] { details = Driver.Screen(); });
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbEnter);
  WriteQwk(Editor);
  EXPECT_NE(details.find("123"), std::string::npos) << details;
  // Had the cancelled run left the selection narrowed to the body, the second parse would begin at
  // the MODERATOR line and take its words for the conference header.
  EXPECT_EQ(details.find("MODE"), std::string::npos) << details;
  EXPECT_EQ(Packed().size(), 128u * 5);
  // The 29 characters before the body, counting a line end as one, plus the 12 of "{MODERATOR: "
  // make the 41 compared. The opening marker now stands at the body instead of at the start of the
  // listing.
  EXPECT_EQ(RenderMarked(Editor).substr(0, 41), std::string(Example).substr(0, 29) + "{MODERATOR: ")
      << "narrowed to the body";
  EXPECT_EQ(StatusLine->Notice(), "Added to ZRK.REP: 1 message queued");
}

}  // namespace
