// One upload of a listing, from the selection to the packet, for the screen's F9 and for
// --send alike: the scan, the board's rules, the questions, the write, the pack. The
// questions are an interface: the dialogs answer them on the screen, the options in --send.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/conference_details.h"
#include "core/left_reply.h"
#include "core/queued_listings.h"
#include "core/send_options.h"
#include "core/send_writer.h"
#include "core/text_spans.h"

enum class TQueuedChoice { Replace, Add, Cancel };

// Who answers a send's questions.
class TSendAnswers {
 public:
  virtual ~TSendAnswers() = default;
  // The details the listing gave and the addressing, as the user confirms them (the
  // dialogs); false: cancelled.
  virtual bool ConfirmAddressing(TConferenceDetails& Details, TSendOptions& Options) = 0;
  // Uploads for the same listed conference are queued (Question names the last of them).
  virtual TQueuedChoice AskAboutQueued(const std::string& Question, const std::vector<TQueuedListing>& Queued) = 0;
  // Something the board or a reader will do with the message: true sends it all the same.
  virtual bool GoOnDespite(const std::string& Warning) = 0;
  // The write itself, from the lock on: Write runs it with the wait for another copy's send
  // and the packet's steps with their left reply question (a screen shows a busy box around
  // it and takes the steps through its mailer).
  using TWriteStep = std::function<TSendReport(const TLockWait& Wait, TPacketSteps& Steps)>;
  virtual TSendReport Write(const TWriteStep& Step) = 0;
  // The queued message this listing stands for (a window opened from it): while it is still
  // queued it is replaced without the question, the new message in its place. None by default.
  virtual const TQueuedListing* StandsFor() { return nullptr; }
  // Something the user is told that asks nothing.
  virtual void Tell(const std::string& Text) = 0;
};

struct TListingSendResult {
  TSendReport Report;          // the write's, or Step Check with the refusal's Reason
  bool Refused = false;        // by the board's rules, before the write (Report.Reason says why)
  bool Cancelled = false;      // a question or a dialog was answered with Cancel
  bool Replaced = false;       // the queued uploads of the conference went, this one took their place
  size_t ReplacedCount = 0;    // how many went
  uint32_t InPlaceOf = 0;      // the message whose place it took (the one a window stands for), else 0
  size_t BodyStart = 0, BodyEnd = 0;  // the listing's body in the text (the narrowed selection)
  TConferenceDetails Details;  // as sent
};

// Sends the listing in [Start, End) of Text. To and Subject head the message; Options is the
// addressing before the dialogs (it is updated as they confirm it).
TListingSendResult SendListingRange(const TTextSpans& Text, size_t Start, size_t End, std::string_view To,
                                    std::string_view Subject, TSendOptions& Options, TSendAnswers& Answers);

// The same from the body on, for a listing whose body is [BodyStart, BodyEnd) of Text and
// whose details are Details as the scan found them: the body's and the fields' refusals, the
// questions, the write.
TListingSendResult SendListingBody(const TTextSpans& Text, size_t BodyStart, size_t BodyEnd,
                                   const TConferenceDetails& Details, std::string_view To, std::string_view Subject,
                                   TSendOptions& Options, TSendAnswers& Answers);

// "Added to ZRK.REP: 2 messages queued" / "Replaced in ZRK.REP: 1 message queued".
std::string ListingSendNotice(const TListingSendResult& Sent);
