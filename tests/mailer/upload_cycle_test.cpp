// Several sends in a row as a moderator makes them: a reply file left behind by an uploaded
// packet, text QWK cannot carry, missing archivers and the confirmation of a send.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mailer/left_reply_dialog.h"
#include "mailer_fixture.h"
#include "qwk/record/queue.h"
#include "qwk/record/reply_file.h"
#include "qwk/tools/run_tool.h"
#include "support/reply_count.h"
#include "tui/status_line.h"

namespace {
using namespace mailer_test;

// Drives the mailer through sends whose outcome depends on what earlier sends left in the current
// directory, and checks result codes, files and screen text. SendAndUpload leaves ZRK.MSG without
// its packet, and PackedCount unpacks ZRK.REP to count what really went into it. A dialog is
// answered from the driver's queue, so a test pushes an action that copies the screen, then the
// key, before the call that opens the dialog. Mailer and ArchiverSettings carry over between the
// cases of a loop, so each case first puts them or the files back.
struct UploadCycleTest : TExampleSendTest {
  void TearDown() override {
    SetReplyWriteFunction(nullptr);
    TAppTest::TearDown();
  }
  TSendResult Send(const std::string& Text = ExampleBody) {
    // The length travels in 16 bits, so Text must stay below 65536 bytes; one of exactly that size
    // would arrive with length 0.
    return Mailer.Send(Text.data(), static_cast<uint16_t>(Text.size()), nullptr, 0);
  }
  uint32_t PackedCount() {
    TToolOutput out;
    // The -o makes unzip overwrite out/ZRK.MSG without asking, so a second call in one test does
    // not stop at a prompt.
    EXPECT_EQ(RunToolArgs(ArchiverSettings.PkunzipPath, {"-o", "ZRK.REP", "ZRK.MSG", "-d", "out"}, &out), 0);
    std::vector<TQueuedMessage> messages;
    // Reads the unpacked copy, since ZRK.MSG in the current directory may hold other messages than
    // the packet.
    const TResult read = ReadReplyFile("out/ZRK.MSG", &messages);
    EXPECT_TRUE(read) << read.Reason();
    return messages.size();
  }
  // Sends once and removes the packet, as an upload does; ZRK.MSG stays.
  void SendAndUpload() {
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_EQ(Send(), TSendResult::Sent);
    std::filesystem::remove("ZRK.REP");
  }
};

TEST_F(UploadCycleTest, LeftReplyFileAsksBeforeAnythingIsWritten) {
  struct TCase {
    uint16_t Key;  // answer to the question
    TSendResult Result;
    uint32_t Packed;  // messages in the new packet (0: no packet)
    bool Backup;      // the old file kept as ZRK.MSG.1
  } cases[] = {
      {kbEnter, TSendResult::Sent, 1, true},  // Start a new packet is the default
      {kbAltA, TSendResult::Sent, 2, false},
      {kbEsc, TSendResult::NotWritten, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    // A ZRK.MSG left by the case before would raise the question inside SendAndUpload already,
    // where no key is queued, and an old ZRK.MSG.1 would push the backup to another number.
    std::filesystem::remove_all("out");
    std::filesystem::remove("ZRK.MSG.1");
    std::filesystem::remove("ZRK.MSG");
    std::filesystem::remove("ZRK.REP");
    SendAndUpload();
    // Taken before the second send, to prove that both the backup and a cancelled send keep these
    // bytes.
    const std::string old = ReadFile("ZRK.MSG");
    std::string question;
    // The action runs ahead of the key, while the dialog is still open, so question holds its
    // text.
    Driver.PushAction([&] { question = Driver.Screen(); });
    Driver.PushKey(c.Key);
    EXPECT_EQ(Send(), c.Result);
    EXPECT_NE(question.find("ZRK.MSG holds 1 message, but there is no packet ZRK.REP"), std::string::npos) << question;
    EXPECT_NE(question.find("Start a new packet"), std::string::npos);
    EXPECT_NE(question.find("Add to them"), std::string::npos);
    // Enter packs the new message alone (1), Alt-A packs the uploaded one with it (2), and Esc
    // writes no packet at all.
    EXPECT_EQ(std::filesystem::exists("ZRK.REP"), c.Packed > 0);
    if (c.Packed) {
      EXPECT_EQ(PackedCount(), c.Packed);
    }
    EXPECT_EQ(std::filesystem::exists("ZRK.MSG.1"), c.Backup);
    if (c.Backup) {
      EXPECT_EQ(ReadFile("ZRK.MSG.1"), old) << "kept byte for byte";
    }
    if (c.Result == TSendResult::NotWritten) {
      EXPECT_EQ(ReadFile("ZRK.MSG"), old);
    }
  }
}

TEST_F(UploadCycleTest, NoQuestionWithThePacketThereOrAnEmptyReplyFile) {
  ASSERT_EQ(Send(), TSendResult::Sent);
  ASSERT_EQ(Send(), TSendResult::Sent);  // packet there: no dialog, or the queue would run dry
  std::filesystem::remove("ZRK.REP");
  // 3 + 125 = 128 bytes, exactly one block, so the file holds no message that a new packet could
  // lose or repeat.
  WriteFile("ZRK.MSG", "ZRK" + std::string(125, ' '));  // the packet block alone
  ASSERT_EQ(Send(), TSendResult::Sent);
  EXPECT_EQ(PackedCount(), 1u);
  EXPECT_EQ(Driver.QueueSize(), 0u);
}

// The backup number is one past the highest in use, whatever the case of the names: 1 and 2 give
// 3, and with only 3 left the next is still 4.
TEST_F(UploadCycleTest, BackupNameIsFreeInAnyCase) {
  SendAndUpload();
  WriteFile("ZRK.MSG.1", "a");
  WriteFile("zrk.msg.2", "b");
  EXPECT_EQ(FreeBackupName("ZRK.MSG"), "ZRK.MSG.3");
  // Nothing is read from this dialog; Enter takes its default, which moves the old file aside.
  Driver.PushAction([] {});
  Driver.PushKey(kbEnter);
  ASSERT_EQ(Send(), TSendResult::Sent);
  // The one message here is the one SendAndUpload wrote; the new message went into a fresh
  // ZRK.MSG.
  EXPECT_EQ(MessagesIn("ZRK.MSG.3"), 1u);
  EXPECT_EQ(ReadFile("ZRK.MSG.1"), "a");
  EXPECT_EQ(ReadFile("zrk.msg.2"), "b");
  EXPECT_FALSE(MoveAside("ZRK.MSG", "ZRK.MSG.1")) << "an existing name is never replaced";
  EXPECT_EQ(ReadFile("ZRK.MSG.1"), "a");
  std::filesystem::remove("ZRK.MSG.1");
  std::filesystem::remove("zrk.msg.2");
  EXPECT_EQ(FreeBackupName("ZRK.MSG"), "ZRK.MSG.4") << "never a freed lower number";
}

TEST_F(UploadCycleTest, LineEndByteInAFieldOrTheTextIsRefused) {
  // 0xE3 ends a line in QWK text, so it cannot be carried as a character. Kept apart as a string
  // because a hex escape runs on through hex digits: written in one literal, the "c" after it
  // below would become part of the escape.
  const std::string pi = "\xE3";
  struct TCase {
    const char* Field;
    std::function<void(TListingMailer&)> Set;
    std::string Text = ExampleBody;
  } cases[] = {
      {"\"Conf. No\"", [&](TListingMailer& m) { m.Details.ConfNo = "1" + pi; }},
      {"\"Short Name\"", [&](TListingMailer& m) { m.Details.ShortName = "G" + pi; }},
      {"\"Conference Name\"", [&](TListingMailer& m) { m.Details.ConfName = "Garden " + pi; }},
      {"\"Moderator\"", [&](TListingMailer& m) { m.Details.Moderator = pi + "Ann"; }},
      {"\"Moderator's BBS\"", [&](TListingMailer& m) { m.Details.ModeratorBBS = "Ex" + pi; }},
      {"\"Entry Date\"", [&](TListingMailer& m) { m.Details.EntryDate = "03" + pi + "15"; }},
      {"\"Home BBS\"", [&](TListingMailer& m) { m.SendOptions.HomeBBS = "Z" + pi; }},
      {"\"BBS Telephone\"", [&](TListingMailer& m) { m.SendOptions.Telephone = "555 " + pi; }},
      {"Line 2, column 3 of the message text", [](TListingMailer&) {}, "one\r\nab" + pi + "c\r\nthree\r\n"},
      {"Line 1, column 10 of the message text", [](TListingMailer&) {}, "\tx" + pi + "\r\nmore text here\r\n"},
  };
  const TConferenceDetails details = Mailer.Details;
  const TSendOptions options = Mailer.SendOptions;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Field);
    // Starts each case from good fields, so the one that Set spoils is the only reason to refuse.
    Mailer.Details = details;
    Mailer.SendOptions = options;
    c.Set(Mailer);
    std::string box;
    Driver.PushAction([&] { box = Driver.Screen(); });
    Driver.PushKey(kbEnter);
    EXPECT_EQ(Send(c.Text), TSendResult::NotWritten);
    // The place opens the box's first line; the box wraps the rest.
    EXPECT_NE(box.find(c.Field), std::string::npos) << box;
    EXPECT_NE(box.find("0xE3"), std::string::npos) << box;
    EXPECT_FALSE(std::filesystem::exists("ZRK.MSG"));
    EXPECT_FALSE(std::filesystem::exists("ZRK.REP"));
  }
  Mailer.Details = details;
  Mailer.SendOptions = options;
  EXPECT_EQ(Send(), TSendResult::Sent) << "the fields as they were go out";
}

TEST_F(UploadCycleTest, MissingToolsAreToldWithTheirInstallCommand) {
  EXPECT_TRUE(Mailer.CheckTools());
  // Without a packet unzip is not needed; with one it is.
  ArchiverSettings.PkunzipPath.clear();
  EXPECT_TRUE(Mailer.CheckTools());
  // Finds unzip again after the clear above, so that the copy in found has both paths.
  InitArchiverSettings();
  // Two bytes are no archive, but CheckTools asks for unzip as soon as a packet exists.
  WriteFile("ZRK.REP", "PK");
  struct TCase {
    bool Zip, Unzip;
    // NotTold uses "utility zip" because a bare "zip" would also match inside "unzip".
    std::vector<std::string> Told, NotTold;
  } cases[] = {
      {false, true, {"Required utility zip not found.", "sudo apt-get install zip "}, {"unzip"}},
      {true, false, {"Required utility unzip not found.", "sudo apt-get install unzip "}, {"utility zip"}},
      {false, false,
       {"Required utility zip not found.", "Required utility unzip not found.", "sudo apt-get install zip unzip"},
       {}},
  };
  const TArchiverSettings found = ArchiverSettings;
  for (const TCase& c : cases) {
    ArchiverSettings = found;
    if (!c.Zip) ArchiverSettings.PkzipPath.clear();  // (never asked for ZRK.REP)
    if (!c.Unzip) ArchiverSettings.PkunzipPath.clear();
    std::string box;
    Driver.PushAction([&] { box = Driver.Screen(); });
    Driver.PushKey(kbEnter);
    EXPECT_FALSE(Mailer.CheckTools());
    for (const std::string& t : c.Told) EXPECT_NE(box.find(t), std::string::npos) << t << "\n" << box;
    for (const std::string& t : c.NotTold) EXPECT_EQ(box.find(t), std::string::npos) << t << "\n" << box;
  }
  // Lines are parted by 0x0D. A line that began with a hex digit would be swallowed by the escape
  // before it; O and s are none.
  EXPECT_EQ(MissingToolText({"zip"}),
            "Required utility zip not found.\x0DOn Debian install it with:\x0Dsudo apt-get install zip");
}

TEST_F(UploadCycleTest, SendIsConfirmedOnTheStatusLine) {
  ASSERT_EQ(Send(), TSendResult::Sent);
  EXPECT_EQ(StatusLine->Notice(), "Added to ZRK.REP: 1 message queued");
  App.Repaint();
  EXPECT_TRUE(Driver.Find("Added to ZRK.REP: 1 message queued")) << Screen();
  ASSERT_EQ(Send(), TSendResult::Sent);
  EXPECT_EQ(StatusLine->Notice(), "Added to ZRK.REP: 2 messages queued");
  StatusLine->ClearNotice();
  App.Repaint();
  EXPECT_FALSE(Driver.Find("Added to")) << Screen();
  EXPECT_TRUE(Driver.Find("Alt-X")) << "the items are back";
}

TEST_F(UploadCycleTest, FailedWriteIsNotWrittenFailedPackIsKept) {
  ASSERT_EQ(Send(), TSendResult::Sent);
  // Clears the notice of the good send, so the check for an empty one below shows that the failed
  // send set none.
  StatusLine->ClearNotice();
  const std::string rep = ReadFile("ZRK.REP");
  // Every write fails as on a full disk: -1 is returned with errno set.
  SetReplyWriteFunction([](int, const void*, size_t, off_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  std::string box;
  Driver.PushAction([&] { box = Driver.Screen(); });
  Driver.PushKey(kbEnter);
  EXPECT_EQ(Send(), TSendResult::NotWritten);
  EXPECT_NE(box.find("Unable to add the message to"), std::string::npos) << box;
  EXPECT_EQ(box.find("Unable to write the packet"), std::string::npos) << "the packet was not the fault";
  EXPECT_EQ(ReadFile("ZRK.REP"), rep);
  EXPECT_EQ(StatusLine->Notice(), "");
  // Still the first message alone; the failed send added none.
  EXPECT_EQ(MessagesIn("ZRK.MSG"), 1u);
}

}  // namespace
