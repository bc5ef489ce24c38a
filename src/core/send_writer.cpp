#include "core/send_writer.h"

#include <algorithm>
#include <vector>

#include "core/listing_body.h"
#include "qwk/file_names.h"
#include "qwk/pack_record.h"
#include "qwk/queue.h"
#include "qwk/reply_board.h"
#include "qwk/reply_file.h"
#include "qwk/read_chunks.h"
#include "qwk/reply_messages.h"
#include "qwk/reply_packet.h"
#include "qwk/reply_rewrite.h"
#include "qwk/safe_write.h"
#include "qwk/stamps.h"

namespace {
// Whether the reply file holds a message whose header is at Block.
bool HoldsMessageAt(const std::string& Reply, off_t Block) {
  std::vector<TQueuedMessage> messages;
  if (!ReadReplyFile(Reply, &messages)) return false;
  for (const TQueuedMessage& m : messages)
    if (m.Block == Block) return true;
  return false;
}

// Takes the messages of Replace out of the open reply file Reply: closes it (nothing is
// written yet), rewrites it without them, and opens it again at its end. Original receives
// the bytes as they were, for the send to put back.
TResult TakeOutQueued(std::string_view QwkName, const std::string& Reply, const std::vector<TQueuedListing>& Replace,
                      std::string* Original) {
  if (TResult closed = CloseReplyFile(); !closed) return closed;
  if (!ReadWholeFile(Reply, Original)) return TResult::Errno("cannot read " + Reply, errno);
  std::string bytes = *Original;
  std::vector<const TQueuedListing*> order;
  for (const TQueuedListing& q : Replace) order.push_back(&q);
  std::sort(order.begin(), order.end(), [](auto* A, auto* B) { return A->Number > B->Number; });
  for (const TQueuedListing* q : order) {
    std::vector<std::string_view> messages;
    if (TResult split = SplitReplyMessages(bytes, Reply, &messages); !split) return split;
    if (q->Number < 1 || q->Number > messages.size() || !SameMessage(messages[q->Number - 1], q->Bytes))
      return TResult::Fail("message " + std::to_string(q->Number) + " of " + Reply +
                           " is no longer the one that was to be replaced (the queue changed meanwhile)");
    bytes = ReplyWithout(bytes, messages, q->Number - 1);
  }
  if (TResult written = ReplaceFileSafely(Reply, bytes); !written) return written;
  if (TResult opened = OpenReplyFileNamed(QwkName, Reply); !opened) {
    if (TResult back = ReplaceFileSafely(Reply, *Original); !back)
      return TResult::Fail(opened.Reason() + "; and " + back.Reason() + ", so " + Reply + " lacks the queued message");
    return opened;
  }
  return TResult::Ok();
}

// The pack step's words for a failed pack speak of a message kept for the next send; after
// a replace that was undone nothing is kept.
std::string WithoutKeptNote(std::string Why) {
  for (const char* note : {"; the message is kept in ", " The message is kept in "})
    if (size_t at = Why.find(note); at != std::string::npos) Why.erase(at);
  return Why;
}

TSendReport Stopped(TSendStep Step, std::string Reason) {
  TSendReport report;
  report.Step = Step;
  report.Reason = std::move(Reason);
  return report;
}

// Header and body; a failure is kept by the reply file and reported when it is closed.
void AppendMessage(const TAddressing& Address, const TSendOptions& Options, const TMessageBody& Body) {
  const PString<8> date = DateStamp();
  const PString<5> time = TimeStamp();
  const char status[] = {(Options.PublicMsg & 1) ? ' ' : '*', '\0'};
  WriteMsgHeader(Address.To, Options.UserID.View(), Address.Subject, status, Body.Length,
                 ConferenceNumber(Options.Conference), date.View(), time.View(), std::string(12, ' '), 0, false,
                 false);
  WriteMsgBody(Body.Block.get(), Body.Length);
}
}  // namespace

uint16_t ConferenceNumber(const PString<4>& Conference) {
  std::string_view s = Conference.View();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return 0;
  unsigned long value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    value = value * 10 + static_cast<unsigned>(s[i] - '0');
  }
  if (negative && value != 0) return 0;
  return value > 0xFFFF ? 0 : static_cast<uint16_t>(value);
}

TResult OpenMessagePacket(std::string_view QwkName, std::string* Note) {
  TResult opened = OpenReplyPacket(QwkName, Note);
  if (opened) return opened;
  return TResult::Fail("Unable to open " + std::string(QwkName) + " (.MSG)\x0D" + opened.Reason());
}

TResult CloseMessagePacket(std::string_view QwkName, TCloseNotes* Notes) {
  TCloseNotes notes;
  if (!Notes) Notes = &notes;
  const std::string reply = ReplyFile.Name;
  TResult packed = CloseReplyPacket(QwkName, Notes);
  if (packed) return packed;
  if (!Notes->ReplyConfirmed) return TResult::Fail("Unable to add the message to " + reply + "\x0D" + packed.Reason());
  return TResult::Fail("Unable to write the packet " + std::string(QwkName) + " (.REP)\x0D" + packed.Reason());
}

TSendReport WriteMessage(const TAddressing& Address, const TSendOptions& Options, TMessageBody Body,
                         TLeftReplyQuestion& Question, const TLockWait& Wait,
                         const std::vector<TQueuedListing>& Replace) {
  const std::string_view qwkName = Options.QwkName.View();
  if (TResult twins = CheckNoCaseTwins(qwkName); !twins) return Stopped(TSendStep::Check, twins.Reason());
  auto lock = TakeSendLock(Wait);
  if (!lock) return Stopped(TSendStep::Lock, lock.Reason());
  // Under the lock: another copy may have changed the directory while this one waited.
  if (TResult twins = CheckNoCaseTwins(qwkName); !twins) return Stopped(TSendStep::Check, twins.Reason());
  if (!PacketExists(qwkName))
    if (auto local = FindEntry(std::string(qwkName) + ".MSG"))
      if (TResult board = CheckReplyBoard(qwkName, *local); !board) return Stopped(TSendStep::Check, board.Reason());

  std::string note;
  const auto settled = SettleLeftReply(qwkName, Question, &note);
  if (!settled) return Stopped(TSendStep::LeftReply, settled.Reason());
  if (!*settled) return Stopped(TSendStep::LeftReply, {});
  std::string opened;
  if (TResult open = OpenMessagePacket(qwkName, &opened); !open) {
    TSendReport report = Stopped(TSendStep::Open, open.Reason());
    report.Note = note;
    return report;
  }
  if (!opened.empty()) note += (note.empty() ? "" : "\x0D") + opened;
  const std::string reply = ReplyFile.Name;
  if (TResult board = CheckReplyBoard(qwkName, reply); !board) {
    (void)CloseReplyFile();  // nothing was written to it
    TSendReport report = Stopped(TSendStep::Open, board.Reason());
    report.Note = note;
    return report;
  }
  if (MessageCounter == 0) RecordUnpackedReply(qwkName, reply);
  std::string original;  // the reply file before a replace took the old messages out
  if (!Replace.empty()) {
    if (TResult taken = TakeOutQueued(qwkName, reply, Replace, &original); !taken) {
      if (ReplyFile.IsOpen()) (void)CloseReplyFile();
      TSendReport report = Stopped(TSendStep::Open, "Unable to replace the queued message in " + reply + "\x0D" +
                                                         taken.Reason() + "; nothing was changed.");
      report.Note = note;
      return report;
    }
  }

  TSendReport report;
  report.Note = note;
  report.Step = TSendStep::Write;
  const off_t headerBlock = ReplyFile.Position / QwkBlockSize;
  AppendMessage(Address, Options, Body);
  report.Queued = MessageCounter;
  Body.Block.reset();

  report.Step = TSendStep::Close;
  const std::string packet = FindEntry(std::string(qwkName) + ".REP").value_or(UpperAscii(qwkName) + ".REP");
  TCloseNotes notes;
  TResult packed = CloseMessagePacket(qwkName, &notes);
  if (!packed && !Replace.empty()) {
    // Either both go, the old message and the new one comes, or neither.
    TResult back = ReplaceFileSafely(reply, original);
    RecordPackedReply(qwkName, reply);
    if (back) {
      report.Result = TSendResult::NotWritten;
      report.Reason = WithoutKeptNote(packed.Reason()) + "\x0DNothing was replaced: " + reply + " and " + packet +
                      " hold the queued message as before, and the new one can be sent again.";
      return report;
    }
    report.Result = TSendResult::Kept;
    report.Reason = packed.Reason() + "\x0D" + reply + " could not be put back (" + back.Reason() +
                    "): it holds the new message in place of the old one, which goes into " + packet +
                    " with the next send.";
    return report;
  }
  RecordPackedReply(qwkName, reply);
  if (!packed) {
    // Before the reply file's close confirmed it, a failure puts the file back, so the
    // message is nowhere; after, it is kept in the reply file for the next send. Only a
    // reply file that could not be put back holds an unconfirmed message: it is kept too,
    // for a second send of it would double it.
    report.Result = HoldsMessageAt(reply, headerBlock) ? TSendResult::Kept : TSendResult::NotWritten;
    std::string reason = packed.Reason();
    if (report.Result == TSendResult::NotWritten)
      reason += "\x0DThe message was not added: neither " + reply + " nor " + packet +
                " holds it, and it can be sent again.";
    else if (!notes.ReplyConfirmed)
      reason += "\x0D" + reply + " could not be put back and still holds the message; it goes into " + packet +
                " with the next send.";
    report.Reason = reason;
    return report;
  }
  report.Result = TSendResult::Sent;
  report.Packet = FindEntry(packet).value_or(packet);
  if (!notes.Unconfirmed.empty())
    report.Reason = "The message is in " + report.Packet + ", but the system could not confirm that it reached the " +
                    "disk: " + notes.Unconfirmed + ". Do not send it again.";
  return report;
}

TTextSpans HandedOn(const TTextSpans& Text) {
  constexpr size_t Most = UINT16_MAX;
  const size_t len1 = std::min(Text.First.size(), Most);
  const size_t len2 = std::min(Text.Second.size(), Most - len1);
  return {Text.First.substr(0, len1), Text.Second.substr(0, len2)};
}

TResultOf<TMessageBody> MakeListingMessage(const TConferenceDetails& Details, const TSendOptions& Options,
                                           const TTextSpans& Text) {
  return MakeMessageBody(Text, [&](char* Block) { return BuildListingBody(Details, Options, UploadHeader, Text, Block); });
}

TSendReport SendListing(const TTextSpans& Text, const TConferenceDetails& Details, const TSendOptions& Options,
                        const TAddressing& Address, TLeftReplyQuestion& Question, const TLockWait& Wait) {
  const TTextSpans blocks = HandedOn(Text);
  if (TResult checked = CheckListingText(Details, Options, blocks); !checked)
    return Stopped(TSendStep::Check, checked.Reason());
  auto body = MakeListingMessage(Details, Options, blocks);
  if (!body) return Stopped(TSendStep::Check, body.Reason());
  return WriteMessage(Address, Options, std::move(*body), Question, Wait);
}

std::string SendNotice(const TSendReport& Report) {
  return "Added to " + Report.Packet + ": " + std::to_string(Report.Queued) +
         (Report.Queued == 1 ? " message" : " messages") + " queued";
}
