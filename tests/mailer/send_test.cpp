// Ask and Send with the real zip and unzip, in a scratch directory.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "base/termination.h"
#include "core/send_transaction.h"
#include "mailer/screen_answers.h"

#include "mailer_fixture.h"
#include "support/screen.h"
#include "qwk/record/reply_file.h"
#include "qwk/tools/run_tool.h"

namespace {
using namespace mailer_test;

struct SendTest : TExampleSendTest {
  void TearDown() override {
    SetBodyAllocator(nullptr);
    TAppTest::TearDown();
  }
  bool Ask() { return Mailer.Ask(ExampleBody.data(), 40, ExampleBody.data() + 40, 58); }
  TSendResult Send(const std::string& Text = ExampleBody) {
    const uint16_t half = static_cast<uint16_t>(Text.size() / 2);
    return Mailer.Send(Text.data(), half, Text.data() + half, static_cast<uint16_t>(Text.size() - half));
  }
  // The reply file inside ZRK.REP, as unzip gives it.
  std::string Packed() {
    TToolOutput out;
    int rc = RunToolArgs(ArchiverSettings.PkunzipPath, {"-p", "ZRK.REP", "ZRK.MSG"}, &out);
    EXPECT_EQ(rc, 0) << out.Stderr;
    return out.Stdout;
  }
  // The header Send must write for the example as message Number.
  std::string ExampleHeader(uint16_t Number, const char* Status = " ", uint16_t Conf = 90) {
    char h[128];
    BuildMsgHeader(h, Mailer.To.View(), "Ann Example", "##Korla Conf List Update", Status, 276, Conf, "03-05-24",
                   "09:07", std::string(12, ' '), 0, false, false, Number);
    return std::string(h, 128);
  }
  std::string ExampleMessage(uint16_t Number) {
    std::string body = mailer_test::ExampleMessage();
    return ExampleHeader(Number) + body + std::string(384 - body.size(), ' ');
  }
  // Keeps the screen when the queue reaches here (a box, say), then presses Enter.
  void ShotThenEnter(TScreenShot& Box) {
    Driver.PushAction([&] { Box = Shot(Driver); });
    Driver.PushKey(kbEnter);
  }
};

TEST_F(SendTest, CancelInTheDetailsDialogEndsAskAndStillSetsTheUserId) {
  Mailer.SendOptions.UserID = "someone else";
  HeaderLine = nullptr;
  TScreenShot dialog;
  Driver.PushAction([&] { dialog = Shot(Driver); });
  Driver.PushKey(kbEsc);
  Driver.PushAction([] {});  // would be taken by a second dialog
  EXPECT_FALSE(Ask());
  EXPECT_TRUE(Shows(dialog, "Conference Details"));
  EXPECT_EQ(Driver.QueueSize(), 1u) << "the second dialog did not run";
  EXPECT_EQ(Mailer.SendOptions.UserID.Str(), "Ann Example");
  EXPECT_EQ(HeaderLine, UploadHeader);
}

TEST_F(SendTest, CancelInTheSendDialogKeepsTheDetailsEdits) {
  TScreenShot dialog;
  Driver.PushKey(kbTab);
  Driver.PushKey(kbTab);
  Driver.PushText("Veg Talk");  // the conference name
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { dialog = Shot(Driver); });
  Driver.PushKey(kbEsc);
  EXPECT_FALSE(Ask());
  EXPECT_TRUE(Shows(dialog, "Where to send Message"));
  EXPECT_TRUE(Shows(dialog, "Ann Example"));
  EXPECT_EQ(Mailer.Details.ConfName.Str(), "Veg Talk");
  EXPECT_FALSE(std::filesystem::exists("ZRK.MSG"));
}

TEST_F(SendTest, TwoSendsInOneRunGiveTwoMessages) {
  // First upload: both dialogs confirmed, the home board changed on the way.
  Driver.PushKey(kbEnter);
  Driver.PushKey(kbTab);
  Driver.PushText("ABC");
  Driver.PushKey(kbEnter);
  ASSERT_TRUE(Ask());
  EXPECT_EQ(Mailer.SendOptions.HomeBBS.Str(), "ABC");
  Mailer.SendOptions.HomeBBS = "ZRK";  // as in the example
  Send();
  ASSERT_TRUE(std::filesystem::exists("ZRK.REP"));
  const std::string block0 = "ZRK" + std::string(125, ' ');
  EXPECT_EQ(Packed(), block0 + ExampleMessage(1));

  // Second: the send dialog shows what was confirmed the first time.
  Mailer.SendOptions.HomeBBS = "ABC";
  TScreenShot dialog;
  Driver.PushKey(kbEnter);
  Driver.PushAction([&] { dialog = Shot(Driver); });
  Driver.PushKey(kbEnter);
  ASSERT_TRUE(Ask());
  EXPECT_TRUE(Shows(dialog, "Where to send Message"));
  EXPECT_TRUE(Shows(dialog, "ABC"));
  Mailer.SendOptions.HomeBBS = "ZRK";
  Send();
  std::string packed = Packed();
  ASSERT_EQ(packed.size(), 128u * 9);
  EXPECT_EQ(packed.substr(128 * 5), ExampleMessage(2)) << "the second message starts at block 5";
  EXPECT_EQ(packed[128 * 5 + 125], 2);
}

// The header fields and the block counts are the core's (tests/core/send_writer_test.cpp).

TEST_F(SendTest, RefusedPacketIsReportedWithItsReasonAndNothingIsWritten) {
  WriteFile("ZRK.REP", "this is not a zip archive");
  TScreenShot box;
  ShotThenEnter(box);
  Send();
  EXPECT_TRUE(Shows(box, "Unable to open ZRK (.MSG)"));
  EXPECT_TRUE(Shows(box, "Not a zip archive"));
  EXPECT_EQ(ReadFile("ZRK.REP"), "this is not a zip archive");
  EXPECT_FALSE(std::filesystem::exists("ZRK.MSG"));
}

TEST_F(SendTest, SendCutShortByTerminationShowsNoBoxAndKeepsTheMessage) {
  WriteFile("slowzip", "#!/bin/sh\n: > started\nexec /bin/sleep 60\n");
  std::filesystem::permissions("slowzip", std::filesystem::perms::owner_all);
  ArchiverSettings.PkzipPath = Dir + "/slowzip";
  std::thread terminate([] {
    for (int i = 0; i < 3000 && !std::filesystem::exists("started"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    TerminationSignal = SIGTERM;
  });
  bool threw = false;
  try {
    Send();
  } catch (const std::exception&) {  // a box waited for a key that never comes
    threw = true;
  }
  terminate.join();
  EXPECT_FALSE(threw);
  TerminationSignal = 0;
  EXPECT_FALSE(Driver.Find("Unable to write the packet")) << Screen();
  EXPECT_FALSE(std::filesystem::exists("ZRK.REP"));
  EXPECT_EQ(ReadFile("ZRK.MSG"), "ZRK" + std::string(125, ' ') + ExampleMessage(1));
}

TEST_F(SendTest, FailedPackIsReportedAndTheMessageIsKept) {
  const std::string realZip = ArchiverSettings.PkzipPath;
  WriteFile("failzip", "#!/bin/sh\necho 'disk full' >&2\nexit 12\n");
  std::filesystem::permissions("failzip", std::filesystem::perms::owner_all);
  ArchiverSettings.PkzipPath = Dir + "/failzip";
  TScreenShot box;
  ShotThenEnter(box);
  EXPECT_EQ(Send(), TSendResult::Kept);
  EXPECT_TRUE(Shows(box, "Unable to write the packet ZRK (.REP)"));
  EXPECT_TRUE(Shows(box, "12"));
  EXPECT_EQ(StatusLine->Notice(), "") << "nothing is confirmed";
  EXPECT_FALSE(std::filesystem::exists("ZRK.REP"));
  EXPECT_EQ(ReadFile("ZRK.MSG"), "ZRK" + std::string(125, ' ') + ExampleMessage(1));

  // With zip back, the next send packs both without a question: the first never went into
  // a packet.
  ArchiverSettings.PkzipPath = realZip;
  EXPECT_EQ(Send(), TSendResult::Sent);
  EXPECT_EQ(Driver.QueueSize(), 0u);
  std::string packed = Packed();
  ASSERT_EQ(packed.size(), 128u * 9);
  EXPECT_EQ(packed.substr(128 * 5), ExampleMessage(2));
}

TEST_F(SendTest, NoMemoryForTheBodyWritesNothing) {
  Send();  // one message in the packet
  const std::string rep = ReadFile("ZRK.REP");
  SetBodyAllocator([](size_t) -> char* { return nullptr; });
  TScreenShot box;
  ShotThenEnter(box);
  Send();
  EXPECT_TRUE(Shows(box, "Unable to allocate memory"));
  EXPECT_EQ(ReadFile("ZRK.REP"), rep);
  EXPECT_FALSE(ReplyFile.IsOpen()) << "the reply file is closed again";
  SetBodyAllocator(nullptr);
  Send();
  EXPECT_EQ(Packed().size(), 128u * 9);
}

TEST_F(SendTest, TooLongABodyIsRefusedBeforeAnythingIsWritten) {
  // A reply file left without its packet: the refusal comes before the question about it.
  const std::string left = "ZRK" + std::string(125, ' ') + ExampleMessage(1);
  WriteFile("ZRK.MSG", left);
  std::string text(65400, 'x');
  TScreenShot box;
  ShotThenEnter(box);
  EXPECT_EQ(Send(text), TSendResult::NotWritten);
  EXPECT_TRUE(Shows(box, "The message is too long"));
  EXPECT_EQ(Driver.QueueSize(), 0u);
  EXPECT_FALSE(std::filesystem::exists("ZRK.REP"));
  EXPECT_EQ(ReadFile("ZRK.MSG"), left) << "the reply file is not touched";
}

TEST_F(SendTest, BothToolsMissingGiveTwoBoxesZipFirst) {
  UsePathWith(false, false);
  TScreenShot first, second;
  ShotThenEnter(first);
  ShotThenEnter(second);
  TListingMailer m;
  m.Init();
  EXPECT_TRUE(Shows(first, "Required utility zip not found."));
  EXPECT_TRUE(Shows(second, "Required utility unzip not found."));
  EXPECT_FALSE(Shows(second, "Required utility zip not found.")) << "zip's box closed first";
  EXPECT_TRUE(ArchiverSettings.PkzipPath.empty());
  EXPECT_TRUE(ArchiverSettings.PkunzipPath.empty());
  // The program goes on: the mailer is ready, and a send says why it cannot pack.
  EXPECT_EQ(m.SendOptions.QwkName.Str(), "ZRK");
  SetExampleDetails(m);
  HeaderLine = UploadHeader;
  TScreenShot box;
  ShotThenEnter(box);
  m.Send(ExampleBody.data(), 98, nullptr, 0);
  EXPECT_TRUE(Shows(box, "Unable to open ZRK (.MSG)"));
  EXPECT_FALSE(std::filesystem::exists("ZRK.MSG"));
}

// F9's road takes the packet through the mailer's operations, and a failure among them is
// shown once.
struct TCountingMailer : TListingMailer {
  std::string Calls;
  TResultOf<bool> AskAboutLeftReply(TLeftReplyQuestion& Question, std::string* Note) override {
    Calls += "left ";
    return TListingMailer::AskAboutLeftReply(Question, Note);
  }
  TResult OpenPacket(std::string* Note) override {
    Calls += "open ";
    return TListingMailer::OpenPacket(Note);
  }
  TResult ClosePacket(const std::vector<TQueuedListing>& Replace, TCloseNotes* Notes) override {
    Calls += "close";
    return TListingMailer::ClosePacket(Replace, Notes);
  }
};

TEST_F(SendTest, TheScreenRoadGoesThroughTheMailersPacketOperations) {
  for (const bool broken : {false, true}) {
    std::filesystem::remove("ZRK.REP");
    std::filesystem::remove("ZRK.MSG");
    std::filesystem::remove("ZRK.PKD");
    if (broken) WriteFile("ZRK.REP", "this is not a zip archive");
    TCountingMailer mailer;
    mailer.Init();
    TScreenAnswers answers(mailer);
    TSendOptions options = mailer.SendOptions;
    Driver.PushKey(kbEnter);  // Conference Details
    Driver.PushKey(kbEnter);  // Where to send Message
    TScreenShot box;
    if (broken) ShotThenEnter(box);
    Driver.PushAction([] {});  // a second box would take it
    const TTextSpans text{example::Listing, {}};
    const TListingSendResult sent = SendListingRange(text, 0, text.Size(), mailer.To.View(), mailer.Subject.View(),
                                                     options, answers);
    EXPECT_EQ(Driver.QueueSize(), 1u) << "broken " << broken << ": " << Screen();
    if (!broken) {
      EXPECT_EQ(mailer.Calls, "left open close");
      EXPECT_EQ(sent.Report.Result, TSendResult::Sent) << sent.Report.Reason;
    } else {
      EXPECT_EQ(mailer.Calls, "left open ");
      EXPECT_TRUE(Shows(box, "Unable to open ZRK (.MSG)"));
      EXPECT_EQ(sent.Report.Result, TSendResult::NotWritten);
      EXPECT_TRUE(sent.Report.Told);
    }
  }
}

}  // namespace
