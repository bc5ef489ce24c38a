// Writes one message into the QWK reply packet, step by step, and reports what it did:
// the left reply file question, opening (unpacking) the packet, appending the header and
// the body, closing and packing. Nothing here shows anything; the caller tells the user.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/pstring.h"
#include "core/conference_details.h"
#include "core/left_reply.h"
#include "core/message_body.h"
#include "core/queued_listings.h"
#include "core/send_options.h"
#include "core/text_spans.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/files/send_lock.h"

// What a send did: wrote nothing, wrote the message into the reply file but could not pack
// it (it goes into the packet at the next send), or wrote and packed it.
//
// A message is confirmed in the reply file once the file's flush and close succeeded, and
// sent once the new packet is in place. Any failure before the first puts the reply file back
// as it was (NotWritten: nothing was added, the message may be sent again); a failure between
// the two leaves it there (Kept: sending it again would double it); after the second the
// send stands (Sent), even when the flush of the directory then fails.
enum class TSendResult { NotWritten, Kept, Sent };

// The steps of a send, in order. Lock: waiting for another copy's send in the directory.
enum class TSendStep { Check, Lock, LeftReply, Open, Write, Close };

struct TSendReport {
  TSendResult Result = TSendResult::NotWritten;
  TSendStep Step = TSendStep::Check;  // where the send ended (Close when it went all the way)
  // What the user is told: why not; for a sent message, that the flush after the packet was
  // replaced failed. Empty when sent with nothing to say, or cancelled.
  std::string Reason;
  uint32_t Queued = 0;    // messages in the reply file with this one (from Write on)
  std::string Packet;     // the packet as named on disk (Sent)
  std::string Note;       // what the send did on its own besides (a file or torn end kept aside), for the user
  bool Told = false;      // Reason was shown already, by the step that failed
};

// The header's addressing besides the send options.
struct TAddressing {
  std::string_view To;
  std::string_view Subject;
};

// The conference text as a number for the header: leading blanks, an optional sign, then
// only decimal digits; anything else, or a value that does not fit 16 bits, gives 0.
uint16_t ConferenceNumber(const PString<4>& Conference);

// The steps that open and close the packet, with the text the user is shown on failure.
// Note receives what the open did on its own (a torn end put aside, a damaged reply file
// kept aside).
TResult OpenMessagePacket(std::string_view QwkName, std::string* Note = nullptr);
TResult CloseMessagePacket(std::string_view QwkName, TCloseNotes* Notes = nullptr);
// The same for a send that replaces queued messages: they go out as the new one goes in, with
// one pack (qwk/reply_rewrite.h CloseReplyPacketWithout); with none, CloseMessagePacket.
TResult CloseMessagePacketWithout(std::string_view QwkName, const std::vector<TQueuedListing>& Replace,
                                  TCloseNotes* Notes);

// The packet's steps of a write, in order: the left reply file settled (false: cancelled),
// the packet opened, then closed and packed (with the queued messages Replace takes out).
// By default the core's own: SettleLeftReply with Question, OpenMessagePacket,
// CloseMessagePacket or CloseMessagePacketWithout. The screen takes them through its
// mailer's operations, which may tell a failure themselves (Told).
class TPacketSteps {
 public:
  explicit TPacketSteps(TLeftReplyQuestion& Question) : Question(Question) {}
  virtual ~TPacketSteps() = default;
  virtual TResultOf<bool> SettleLeft(std::string_view QwkName, std::string* Note);
  virtual TResult Open(std::string_view QwkName, std::string* Note);
  virtual TResult Close(std::string_view QwkName, const std::vector<TQueuedListing>& Replace, TCloseNotes* Notes);
  // Whether the user was shown the last failure of these steps already.
  virtual bool Told() const { return false; }

  TLeftReplyQuestion& Question;
};

// The steps from the left reply question on, for a body already built and checked. The
// whole send holds the directory's send lock (qwk/send_lock.h); while another copy holds
// it, Wait is asked whether to go on waiting (empty: the send is refused at once). Before
// anything is written it refuses two packets or reply files whose names differ only in
// case, and a reply file for another board.
//
// Replace: queued messages that go as this one is added, in the same pack. When one is no
// longer there as it was read, or the pack fails, the new message is kept in the reply file
// for the next send and the old ones stay queued (Kept, the reason says so).
// The report's texts are code page 437, as the screen shows them: the names they quote
// through the file-name conversion (base/text_encoding.h).
TSendReport WriteMessage(const TAddressing& Address, const TSendOptions& Options, TMessageBody Body,
                         TPacketSteps& Steps, const TLockWait& Wait = {},
                         const std::vector<TQueuedListing>& Replace = {});
// The same with the core's own steps.
TSendReport WriteMessage(const TAddressing& Address, const TSendOptions& Options, TMessageBody Body,
                         TLeftReplyQuestion& Question, const TLockWait& Wait = {},
                         const std::vector<TQueuedListing>& Replace = {});

// A listing's body as the editor hands it on: at most 65,535 bytes (the 16 bits of the
// blocks' lengths), more than one message holds, so a longer body is refused as too long
// rather than sent in part. The one place that limit is applied.
TTextSpans HandedOn(const TTextSpans& Text);
// The upload message of a text handed on, with the upload header; fails when there is no
// memory for it or it is too long for one message.
TResultOf<TMessageBody> MakeListingMessage(const TConferenceDetails& Details, const TSendOptions& Options,
                                           const TTextSpans& Text);

// "Added to ZRK.REP: 2 messages queued", for a report of a message that was sent; Did says
// what the send did ("Replaced in").
std::string SendNotice(const TSendReport& Report, std::string_view Did = "Added to");
