/*
 * Takes a listing from the editor's text to a queued message, stopping at the first failed check
 * or declined question. Both entry points prepare a result with Started, check the body and hand
 * over to SendCheckedBody; one finds the body by scanning a selection, the other is given its
 * bounds. Checks on the listing alone come first, then the addressing, then the questions about
 * the queue, and the write last. The result is passed along by value, so a refusal or cancel
 * returns with what was filled in by then.
 */
#include "core/send_transaction.h"

#include <algorithm>
#include <optional>

#include "core/board_rules.h"
#include "core/listing_body.h"
#include "core/listing_scan.h"
#include "core/message_body.h"
#include "core/question_texts.h"

namespace {
TListingSendResult Refused(TListingSendResult Result, std::string Reason) {
  Result.Report.Step = TSendStep::Check;
  Result.Report.Reason = std::move(Reason);
  Result.Refused = true;
  return Result;
}

// Sets no reason, unlike Refused; callers tell the two apart by the flags.
TListingSendResult Cancelled(TListingSendResult Result) {
  Result.Report.Step = TSendStep::Check;
  Result.Cancelled = true;
  return Result;
}

// Position just behind the line that starts at or contains At.
size_t BehindLine(const TTextSpans& Text, size_t At) {
  while (At < Text.Size() && Text.At(At) != '\n') ++At;
  // A last line without a line feed gives the end of the text.
  return At < Text.Size() ? At + 1 : At;
}

unsigned LineOf(const TTextSpans& Text, size_t At) {
  unsigned line = 1;
  for (size_t p = 0; p < At && p < Text.Size(); ++p)
    if (Text.At(p) == '\n') ++line;
  return line;
}

// The line of a second listing's header in [From, End), if the range holds one: a header
// line with a body behind it.
std::optional<unsigned> SecondListing(const TTextSpans& Text, size_t From, size_t End) {
  if (From >= End) return std::nullopt;
  const TListingScan next = ScanListing(Text, static_cast<TBufPos>(From), static_cast<TBufPos>(End));
  // BodyStart still at From means the scan found no header; a body of no length means a stray line
  // follows, not a listing.
  if (next.BodyStart == From || next.BodyEnd <= next.BodyStart) return std::nullopt;
  return LineOf(Text, next.BodyStart) - 1;
}

// Needs Start <= End <= Text.Size(), which Started ensures. With First 10 bytes long, the range 7
// to 13 straddles the spans: 3 bytes from the end of First and 3 from the start of Second.
TTextSpans SpansOfRange(const TTextSpans& Text, size_t Start, size_t End) {
  const size_t first = Text.First.size();
  if (End <= first) return {Text.First.substr(Start, End - Start), {}};
  if (Start >= first) return {Text.Second.substr(Start - first, End - Start), {}};
  return {Text.First.substr(Start), Text.Second.substr(0, End - first)};
}


// A result for the listing whose body is [BodyStart, BodyEnd) of Text, as far as it holds.
TListingSendResult Started(const TTextSpans& Text, size_t BodyStart, size_t BodyEnd, const TConferenceDetails& Details) {
  TListingSendResult result;
  result.Details = Details;
  // The end is clamped first and the start against it, so BodyEnd - BodyStart cannot wrap below
  // zero.
  result.BodyEnd = std::min(BodyEnd, Text.Size());
  result.BodyStart = std::min(BodyStart, result.BodyEnd);
  return result;
}

// The transaction from the body's own check (Body, CheckListingBody's) on.
TListingSendResult SendCheckedBody(const TTextSpans& Text, TListingSendResult result, const TResult& Body,
                                   std::string_view To, std::string_view Subject, TSendOptions& Options,
                                   TSendAnswers& Answers) {
  // What the listing alone decides, before any question.
  if (!Body) return Refused(result, Body.Reason());
  const TTextSpans body = SpansOfRange(Text, result.BodyStart, result.BodyEnd);
  // The size is counted with CR LF line ends, as the message will hold it, not as the editor does.
  if (TResult fields = CheckListingFields(result.Details, CrLfSize(body)); !fields)
    return Refused(result, fields.Reason());

  if (!Answers.ConfirmAddressing(result.Details, Options)) return Cancelled(result);
  // Runs behind the confirmation so that it judges the options as they stand after it; the QWK
  // name is read from them later for the same reason.
  if (TResult fields = CheckMessageFields(result.Details, Options, To, Subject); !fields)
    return Refused(result, fields.Reason());

  // Built before the queue is searched, because the finished text is what queued bodies are
  // compared with.
  auto message = MakeListingMessage(result.Details, Options, HandedOn(body));
  if (!message) return Refused(result, message.Reason());
  // A view into the message's block, for use only before message is moved into WriteMessage.
  const std::string_view text(message->Block.get(), message->Length);

  // The queue searched once for what the questions ask of it: an upload of the same listed
  // conference, a message with the same body, the message this listing stands for.
  const std::string qwkName(TrimBlanks(Options.QwkName.View()));
  const TQueuedListing* only = Answers.StandsFor();
  const TQueueSearch search =
      SearchQueued(qwkName, result.Details.ConfNo.View(), text, only ? std::string_view(only->Bytes) : "");
  std::vector<TQueuedListing> queued;
  const bool standsFor = search.SameBytes.has_value();
  if (standsFor) {
    // The message this listing stands for is replaced without a question, and other uploads of the
    // same conference are left alone.
    queued = {*search.SameBytes};
    queued[0].InPlace = true;
  } else {
    if (only)
      Answers.Tell("Message " + std::to_string(only->Number) + " of " + only->Source +
                   ", which this window was opened from, is no longer queued.\x0D"
                   "This listing is added as a new message.");
    if (!search.SameConference.empty()) {
      queued = search.SameConference;
      const TQueuedChoice choice =
          Answers.AskAboutQueued(ReplaceQuestionText(result.Details.ConfNo.View(), queued), queued);
      if (choice == TQueuedChoice::Cancel) return Cancelled(result);
      // From here on queued holds just the messages the write is to replace: none after Add, all
      // those found otherwise.
      if (choice == TQueuedChoice::Add) queued.clear();
    }
  }
  // Set ahead of the write, so these tell what was chosen, not that it happened; a result
  // cancelled further down carries them too.
  result.Replaced = !queued.empty();
  result.ReplacedCount = queued.size();

  // What a reader or the board would do with it.
  if (auto wide = FindLongLine(body, LineOf(Text, result.BodyStart)))
    if (!Answers.GoOnDespite(LongLineWarning(*wide))) return Cancelled(result);
  // Asks about one duplicate at most, passing over messages that are being replaced. With the same
  // body in 2 and 5 and message 2 going, the question names 5.
  for (uint32_t same : search.SameBody) {
    if (std::any_of(queued.begin(), queued.end(), [&](const TQueuedListing& Q) { return Q.Number == same; }))
      continue;  // it goes
    if (!Answers.GoOnDespite(DuplicateWarning(same, search.Source))) return Cancelled(result);
    break;
  }

  if (standsFor) result.InPlaceOf = queued[0].Number;
  const TAddressing address{To, Subject};
  // The callback moves the message out, so Write may run it once at most; a second run would pass
  // on an emptied one.
  result.Report = Answers.Write([&](const TLockWait& Wait, TPacketSteps& Steps) {
    return WriteMessage(address, Options, std::move(*message), Steps, Wait, queued);
  });
  return result;
}

}  // namespace

TListingSendResult SendListingRange(const TTextSpans& Text, size_t Start, size_t End, std::string_view To,
                                    std::string_view Subject, TSendOptions& Options, TSendAnswers& Answers) {
  End = std::min(End, Text.Size());
  Start = std::min(Start, End);
  // The scan: the details and the body, the selection narrowed to it.
  const TListingScan scan = ScanListing(Text, static_cast<TBufPos>(Start), static_cast<TBufPos>(End));
  // A selection ending inside the header line gives a BodyStart beyond BodyEnd, say 60 and 50;
  // both bounds then become 50 and the body is empty.
  const size_t bodyStart = std::min<size_t>(scan.BodyStart, scan.BodyEnd);
  const size_t bodyEnd = std::max<size_t>(bodyStart, scan.BodyEnd);
  TListingSendResult result = Started(Text, bodyStart, bodyEnd, scan.Details);
  const TResult body = CheckListingBody(Text, result.BodyStart, result.BodyEnd - result.BodyStart);
  // Looked for only when the body passed its check and a closing line was met before End;
  // otherwise the body's own reason is reported first. The search starts behind that closing line.
  if (body && scan.BodyEnd < End)
    if (auto second = SecondListing(Text, BehindLine(Text, scan.BodyEnd), End))
      return Refused(result, "The selection holds more than one listing: another begins at line " +
                                 std::to_string(*second) +
                                 ". Each listing goes to the board as a message of its own: select one listing "
                                 "and send it, then the next (with --send, name its lines with --lines A-B).");
  return SendCheckedBody(Text, std::move(result), body, To, Subject, Options, Answers);
}

TListingSendResult SendListingBody(const TTextSpans& Text, size_t BodyStart, size_t BodyEnd,
                                   const TConferenceDetails& Details, std::string_view To, std::string_view Subject,
                                   TSendOptions& Options, TSendAnswers& Answers) {
  // The text is not scanned here: the details are the caller's, and no second listing is looked
  // for.
  TListingSendResult result = Started(Text, BodyStart, BodyEnd, Details);
  const TResult body = CheckListingBody(Text, result.BodyStart, result.BodyEnd - result.BodyStart);
  return SendCheckedBody(Text, std::move(result), body, To, Subject, Options, Answers);
}

std::string ListingSendNotice(const TListingSendResult& Sent) {
  return SendNotice(Sent.Report, Sent.Replaced ? "Replaced in" : "Added to");
}
