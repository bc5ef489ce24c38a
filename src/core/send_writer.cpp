#include "core/send_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/text_encoding.h"
#include "core/listing_body.h"
#include "qwk/files/file_names.h"
#include "qwk/files/read_chunks.h"
#include "qwk/archive/pack_record.h"
#include "qwk/record/queue.h"
#include "qwk/record/reply_board.h"
#include "qwk/record/reply_file.h"
#include "qwk/record/reply_messages.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/queue/reply_rewrite.h"
#include "qwk/record/stamps.h"

namespace {
// Whether the reply file holds a message whose header is at Block, where this send wrote
// it: a header whose blocks the file holds. Only that block is read; the messages before it
// were checked at the opening, and the send lock keeps other copies out.
bool HoldsMessageAt(const std::string& Reply, off_t Block) {
  auto opened = OpenReplyForReading(Reply);
  if (!opened) return false;
  char header[QwkBlockSize];
  size_t got = 0;
  struct stat st{};
  const bool read = fstat(*opened, &st) == 0 &&
                    ReadFullAt(*opened, header, sizeof header, Block * static_cast<off_t>(QwkBlockSize), &got) == 0 &&
                    got == sizeof header;
  close(*opened);
  if (!read) return false;
  const long count = ReadBlockCount(header);
  return count > 0 && (static_cast<uint64_t>(Block) + static_cast<uint64_t>(count)) * QwkBlockSize <=
                          static_cast<uint64_t>(st.st_size);
}

// Result keeps its default NotWritten, so this fits only the stops before the append. An empty
// Reason stands for a cancelled send.
TSendReport Stopped(TSendStep Step, std::string Reason) {
  TSendReport report;
  report.Step = Step;
  report.Reason = std::move(Reason);
  return report;
}

// What the packet's steps say quotes the system's names and words (file names, strerror):
// the report is told in the screen's code page 437, as the listing's own refusals are.
TSendReport Shown(TSendReport Report) {
  Report.Reason = LocaleToCp437(Report.Reason);
  Report.Note = LocaleToCp437(Report.Note);
  Report.Packet = SystemNameToCp437(Report.Packet);
  return Report;
}

// Header and body; a failure is kept by the reply file and reported when it is closed.
void AppendMessage(const TAddressing& Address, const TSendOptions& Options, const TMessageBody& Body) {
  const PString<8> date = DateStamp();
  const PString<5> time = TimeStamp();
  const char status[] = {(Options.PublicMsg & 1) ? ' ' : '*', '\0'};
  auto header = WriteMsgHeader(Address.To, Options.UserID.View(), Address.Subject, status, Body.Length,
                 ConferenceNumber(Options.Conference), date.View(), time.View(), std::string(12, ' '), 0, false,
                 false);
  if (header) (void)WriteMsgBody(Body.Block.get(), Body.Length);
}
}  // namespace

uint16_t ConferenceNumber(const PString<4>& Conference) {
  std::string_view s = Conference.View();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  // The index steps over the sign while testing it. Only one sign is taken: in "+-5" the '-' then
  // fails the digit test and the result is 0.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return 0;
  unsigned long value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    value = value * 10 + static_cast<unsigned>(s[i] - '0');
  }
  // "-5" has no unsigned value and gives 0, like other unusable text; "-0" passes here and is 0
  // anyway.
  if (negative && value != 0) return 0;
  return value > 0xFFFF ? 0 : static_cast<uint16_t>(value);
}

TResult OpenMessagePacket(std::string_view QwkName, std::string* Note) {
  TResult opened = OpenReplyPacket(QwkName, Note);
  if (opened) return opened;
  return TResult::Fail("Unable to open " + std::string(QwkName) + " (.MSG)\x0D" + opened.Reason());
}

namespace {
// A close's failure in the user's words: the message was not added, or the packet not made.
TResult CloseFailed(std::string_view QwkName, const std::string& Reply, const TCloseNotes& Notes, const TResult& Why) {
  if (!Notes.ReplyConfirmed) return TResult::Fail("Unable to add the message to " + Reply + "\x0D" + Why.Reason());
  return TResult::Fail("Unable to write the packet " + std::string(QwkName) + " (.REP)\x0D" + Why.Reason());
}
}  // namespace

TResult CloseMessagePacketWithout(std::string_view QwkName, const std::vector<TQueuedListing>& Replace,
                                  TCloseNotes* Notes) {
  if (Replace.empty()) return CloseMessagePacket(QwkName, Notes);
  TCloseNotes notes;
  if (!Notes) Notes = &notes;
  std::vector<TRemoval> removals;
  for (const TQueuedListing& q : Replace) removals.push_back({q.Number, q.Bytes, q.InPlace});
  const std::string reply = ReplyFile.Name;
  TResult packed = CloseReplyPacketWithout(QwkName, removals, Notes);
  return packed ? packed : CloseFailed(QwkName, reply, *Notes, packed);
}

TResult CloseMessagePacket(std::string_view QwkName, TCloseNotes* Notes) {
  TCloseNotes notes;
  if (!Notes) Notes = &notes;
  const std::string reply = ReplyFile.Name;
  TResult packed = CloseReplyPacket(QwkName, Notes);
  return packed ? packed : CloseFailed(QwkName, reply, *Notes, packed);
}

TResultOf<bool> TPacketSteps::SettleLeft(std::string_view QwkName, std::string* Note) {
  return SettleLeftReply(QwkName, Question, Note);
}

TResult TPacketSteps::Open(std::string_view QwkName, std::string* Note) { return OpenMessagePacket(QwkName, Note); }

TResult TPacketSteps::Close(std::string_view QwkName, const std::vector<TQueuedListing>& Replace, TCloseNotes* Notes) {
  return CloseMessagePacketWithout(QwkName, Replace, Notes);
}

namespace {
TSendReport WriteInPacket(const TAddressing& Address, const TSendOptions& Options, TMessageBody Body,
                          TPacketSteps& Steps, const TLockWait& Wait, const std::vector<TQueuedListing>& Replace) {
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
  const auto settled = Steps.SettleLeft(qwkName, &note);
  if (!settled) {
    TSendReport report = Stopped(TSendStep::LeftReply, settled.Reason());
    report.Told = Steps.Told();
    return report;
  }
  if (!*settled) return Stopped(TSendStep::LeftReply, {});
  std::string opened;
  if (TResult open = Steps.Open(qwkName, &opened); !open) {
    TSendReport report = Stopped(TSendStep::Open, open.Reason());
    report.Note = note;
    report.Told = Steps.Told();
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
  // A reply file without messages (made now) is recorded as never packed; a send that adds
  // nothing puts back the record it found.
  std::optional<TMemberRecord> recordBefore;
  const bool recordedUnpacked = MessageCounter == 0;
  if (recordedUnpacked) {
    recordBefore = ReadPackRecord(qwkName);
    RecordUnpackedReply(qwkName, reply);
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
  TResult packed = Steps.Close(qwkName, Replace, &notes);
  RecordPackedReply(qwkName, reply);
  if (!packed) {
    // Before the reply file's close confirmed it, a failure puts the file back, so the
    // message is nowhere; after, it is kept in the reply file for the next send. Only a
    // reply file that could not be put back holds an unconfirmed message: it is kept too,
    // for a second send of it would double it.
    report.Result = HoldsMessageAt(reply, headerBlock) ? TSendResult::Kept : TSendResult::NotWritten;
    if (report.Result == TSendResult::NotWritten && recordedUnpacked) PutBackPackRecord(qwkName, recordBefore);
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
  report.Queued -= static_cast<uint32_t>(std::min<size_t>(Replace.size(), report.Queued));  // they went
  report.Packet = FindEntry(packet).value_or(packet);
  if (!notes.Unconfirmed.empty())
    report.Reason = "The message is in " + report.Packet + ", but the system could not confirm that it reached the " +
                    "disk: " + notes.Unconfirmed + ". Do not send it again.";
  return report;
}
}  // namespace

TSendReport WriteMessage(const TAddressing& Address, const TSendOptions& Options, TMessageBody Body,
                         TPacketSteps& Steps, const TLockWait& Wait, const std::vector<TQueuedListing>& Replace) {
  return Shown(WriteInPacket(Address, Options, std::move(Body), Steps, Wait, Replace));
}

TSendReport WriteMessage(const TAddressing& Address, const TSendOptions& Options, TMessageBody Body,
                         TLeftReplyQuestion& Question, const TLockWait& Wait,
                         const std::vector<TQueuedListing>& Replace) {
  TPacketSteps steps(Question);
  return WriteMessage(Address, Options, std::move(Body), steps, Wait, Replace);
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

std::string SendNotice(const TSendReport& Report, std::string_view Did) {
  return std::string(Did) + " " + Report.Packet + ": " + std::to_string(Report.Queued) +
         (Report.Queued == 1 ? " message" : " messages") + " queued";
}
