// Shared pieces of the core's tests: the example listing as plain records, and a scratch
// directory in which zip and unzip are found along PATH. Nothing of the screen.
#pragma once

#include "core/send_transaction.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "core/conference_details.h"
#include "core/send_options.h"
#include "core/settings.h"
#include "qwk/record/reply_file.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/record/stamps.h"
#include "support/example_listing.h"
#include "support/scratch_dir.h"

namespace core_test {

// The body of the example listing as the scan finds it (98 bytes).
inline const std::string ExampleBody = ToCrLf(example::Body);

inline TConferenceDetails ExampleDetails() {
  const TListingFields& f = example::Fields;
  TConferenceDetails d;
  d.ConfNo = f.ConfNo;
  d.ShortName = f.ShortName;
  d.ConfName = f.ConfName;
  d.Moderator = f.Moderator;
  d.ModeratorBBS = f.ModeratorBBS;
  d.EntryDate = f.EntryDate;
  return d;
}

// The addressing the program starts with, the example's moderator as the user id.
inline TSendOptions ExampleOptions() {
  TSendOptions o;
  o.HomeBBS = "ZRK";
  o.Telephone = settings::HomeBoardPhone;
  o.UserID = "Ann Example";
  o.QwkName = settings::QwkName;
  o.Conference = "90";
  o.PublicMsg = 1;
  return o;
}

// The upload message of the example, as the body builder writes it (QWK line ends, no pad).
inline std::string ExampleMessage() {
  std::string out;
  for (const std::string& l : example::UploadLines(settings::HomeBoardPhone)) out += l + " \xE3";
  return out;
}

// Each test runs in a fresh directory with the archivers found along PATH and a fixed clock;
// the archiver settings, the clock and the reply file are put back afterwards.
class TCoreSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scratch.Make("core", true);
    OldSettings = ArchiverSettings;
    SetStampClock([] { return TStampTime{2024, 3, 5, 9, 7}; });
    InitArchiverSettings();
  }
  void TearDown() override {
    if (ReplyFile.IsOpen()) (void)CloseReplyFile();
    SetStampClock({});
    ArchiverSettings = OldSettings;
    Scratch.Remove();
  }
  TScratchDir Scratch;
  TArchiverSettings OldSettings;
};

// The transaction from the body on (SendListingBody) with the details and the addressing as
// given: nothing else is asked (a queued upload of the conference stays, every warning is
// passed on), the left reply question is Question's, a busy directory Wait's.
class TGivenAnswers : public TSendAnswers {
 public:
  TGivenAnswers(TLeftReplyQuestion& Question, TLockWait Wait) : Question(Question), Wait(std::move(Wait)) {}
  bool ConfirmAddressing(TConferenceDetails&, TSendOptions&) override { return true; }
  TQueuedChoice AskAboutQueued(const std::string&, const std::vector<TQueuedListing>&) override {
    return TQueuedChoice::Add;
  }
  bool GoOnDespite(const std::string&) override { return true; }
  TSendReport Write(const TWriteStep& Step) override {
    TPacketSteps steps(Question);
    return Step(Wait, steps);
  }
  void Tell(const std::string&) override {}

 private:
  TLeftReplyQuestion& Question;
  TLockWait Wait;
};

// One upload of the listing body Text with Details and Options.
inline TSendReport SendBody(const TTextSpans& Text, const TConferenceDetails& Details, TSendOptions Options,
                            const TAddressing& Address, TLeftReplyQuestion& Question, const TLockWait& Wait = {}) {
  TGivenAnswers answers(Question, Wait);
  return SendListingBody(Text, 0, Text.Size(), Details, Address.To, Address.Subject, Options, answers).Report;
}

}  // namespace core_test
