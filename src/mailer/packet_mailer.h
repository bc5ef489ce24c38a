// TPacketMailer: turns one text into one message of a QWK reply packet. It holds the
// addressing, asks the user to confirm the details and the addressing (Ask) and writes the
// message (Send). What the message says is the descendant's (EditDetails, BuildBody).
//
// The steps themselves are the core's (core/send_writer.h); the mailer shows their results.
//
// The object is a view only in name: it is never given bounds, inserted or drawn. It is
// built empty and made ready by Init at the end of the application's start-up, because Init
// looks for the archivers and may show message boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/pstring.h"
#include "core/message_body.h"
#include "core/send_tools.h"
#include "core/send_writer.h"
#include "mailer/send_options.h"
#include "tui/group.h"

class TDialog;

class TPacketMailer : public TGroup {
 public:
  TPacketMailer();

  PString<25> To;
  PString<25> Subject;
  TSendOptions SendOptions;

  // Looks up zip and unzip along PATH into ArchiverSettings, with a message box for each
  // one that is missing (zip first).
  void Init();
  virtual void Done() {}

  // False, after telling the user what is missing and how to install it, when zip or unzip
  // was not found at start-up.
  bool CheckTools();

  // Lets the user edit the message's details; the command that ended that step.
  virtual uint16_t EditDetails() = 0;
  // "Where to send Message" on SendOptions.
  virtual TDialog* MakeSendDialog();
  // The details step, then "Where to send Message"; true when the user confirmed both.
  virtual bool Ask(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2);
  // Why the text or the fields cannot be sent (the QWK line-end byte in them), or empty.
  virtual std::string TextProblem(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2);
  // When the reply file holds messages but its packet is missing, Question asks whether to
  // start a new packet (the old file kept under a free backup name) or add to them
  // (core/left_reply.h). False: cancelled; a failure (the file could not be moved aside) is
  // told. Note receives what was done without a question. Nothing is written either way.
  virtual TResultOf<bool> AskAboutLeftReply(TLeftReplyQuestion& Question, std::string* Note = nullptr);
  // Opens the reply packet named by QwkName; tells the user why when it cannot. Note: what
  // the open did on its own (a torn end put aside).
  virtual TResult OpenPacket(std::string* Note = nullptr);
  // Closes and packs the reply packet, the queued messages Replace names taken out in the same
  // pack, then repaints. The failure is the caller's to tell, with what it means for the
  // message (Notes says how far the close got).
  virtual TResult ClosePacket(const std::vector<TQueuedListing>& Replace = {}, TCloseNotes* Notes = nullptr);
  // Writes one message: the text is block 1 followed by block 2. Checks it (TextProblem),
  // builds the body (BuildBody), then runs the core's WriteMessage through WriteShown and
  // shows what the report says. Nothing is written when the text is refused or the user
  // cancels; a message that was packed is confirmed on the status line.
  virtual TSendResult Send(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2);
  // The core's write step, its packet steps taken through AskAboutLeftReply (the question as
  // a dialog), OpenPacket and ClosePacket, with a busy box while another copy's send holds
  // the directory; then ShowReport.
  TSendReport WriteShown(const std::function<TSendReport(const TLockWait&, TPacketSteps&)>& Step);
  // What a write's report says, in boxes (nothing while the program is ending), each once.
  void ShowReport(const TSendReport& Report);
  // Writes the message text into Body, a block of BodyBlockSize of the text bytes, followed
  // by 127 pad blanks and a zero; returns the text's length (0xFFFF when longer).
  virtual uint16_t BuildBody(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2,
                             char* Body) = 0;
};
