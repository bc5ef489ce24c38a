/*
 * Takes a text through check, body and packet write, and shows the user how it went. Send refuses
 * a bad text first, then hands WriteShown a step that calls the core's WriteMessage. WriteShown
 * lends that step a busy box to poll while it waits and a TMailerSteps, whose methods lead back
 * into the mailer's virtual AskAboutLeftReply, OpenPacket and ClosePacket, so a descendant can
 * override each. The report that comes back goes through ShowReport, and a flag kept by the steps
 * marks failures that a box has already told.
 */
#include "mailer/packet_mailer.h"

#include <string>
#include <utility>
#include <vector>

#include "base/termination.h"
#include "base/text_encoding.h"
#include "core/left_reply.h"
#include "core/send_tools.h"
#include "mailer/busy_box.h"
#include "mailer/left_reply_dialog.h"
#include "qwk/archive/reply_packet.h"
#include "qwk/tools/tool_names.h"
#include "tui/controls/message_box.h"
#include "tui/program.h"
#include "tui/status_line.h"

namespace {
void ShowError(const std::string& Text) { MessageBox(Text, mfError | mfOKButton); }

// A send cut short because the program is ending shows nothing: no box may wait for a key
// before the hang-up path saves and ends. The message stays in the reply file.
void ShowPacketError(const std::string& Text) {
  if (!TerminationSignal) ShowError(Text);
}

void ReportMissing(const std::string& Path, const char* Tool) {
  if (Path.empty()) ShowError(MissingToolText({Tool}));
}

// The left reply file question as a dialog.
class TLeftReplyDialog : public TLeftReplyQuestion {
 public:
  explicit TLeftReplyDialog(TBusyBox* Busy = nullptr) : Busy(Busy) {}
  TBusyBox* Busy;
  TLeftReplyAnswer Ask(const TLeftReply& Left) override {
    if (Busy) Busy->Close();  // the wait is over once the question comes
    // With Left.Known false, Cancel is the default and has the focus, so a hasty Enter writes
    // nothing.
    uint16_t choice = Application->ExecuteDialog(
        MakeLeftReplyDialog(LeftReplyText(Left.Reply, Left.Count, Left.Packet, Left.Backup, Left.Known), !Left.Known),
        nullptr);
    if (choice == cmAddToThem) return TLeftReplyAnswer::AddToThem;
    // Any command other than those of the two buttons counts as Cancel, so closing the box does
    // not start a packet.
    return choice == cmStartNewPacket ? TLeftReplyAnswer::StartNewPacket : TLeftReplyAnswer::Cancel;
  }
};

void Repaint() {
  if (Desktop) Desktop->DrawView();
  if (MenuBar) MenuBar->DrawView();
}
}  // namespace

TPacketMailer::TPacketMailer() : TGroup(TRect(0, 0, 0, 0)) {}

void TPacketMailer::Init() {
  InitArchiverSettings();
  ReportMissing(ArchiverSettings.PkzipPath, qwk_tools::ZipProgram);
  ReportMissing(ArchiverSettings.PkunzipPath, qwk_tools::UnzipProgram);
}

bool TPacketMailer::CheckTools() {
  TResult tools = CheckSendTools(SendOptions.QwkName.View());
  if (!tools) ShowError(tools.Reason());
  return static_cast<bool>(tools);
}

bool TPacketMailer::Ask(const char*, uint16_t, const char*, uint16_t) {
  // Only cmCancel stops here, while the second dialog must end with cmOK; any other command from
  // the details step goes on to the addressing.
  if (EditDetails() == cmCancel) return false;
  return Application->ExecuteDialog(MakeSendDialog(), &SendOptions) == cmOK;
}

TResult TPacketMailer::OpenPacket(std::string* Note) {
  TResult opened = OpenMessagePacket(SendOptions.QwkName.View(), Note);
  if (!opened) ShowPacketError(LocaleToCp437(opened.Reason()));  // it quotes the system's names
  return opened;
}

TResult TPacketMailer::ClosePacket(const std::vector<TQueuedListing>& Replace, TCloseNotes* Notes) {
  TResult packed = CloseMessagePacketWithout(SendOptions.QwkName.View(), Replace, Notes);
  // Repaints after a failed pack too; the result goes back without a box, since the caller tells
  // it.
  Repaint();
  return packed;
}

std::string TPacketMailer::TextProblem(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) {
  return CheckMessageText(SpansOf(Text1, Len1, Text2, Len2)).Reason();
}

TResultOf<bool> TPacketMailer::AskAboutLeftReply(TLeftReplyQuestion& Question, std::string* Note) {
  auto settled = SettleLeftReply(SendOptions.QwkName.View(), Question, Note);
  if (!settled) ShowError(LocaleToCp437(settled.Reason()));
  return settled;
}

namespace {
// A write's packet steps through the mailer's operations. The lock is held by the time the
// first runs: the busy box goes.
class TMailerSteps : public TPacketSteps {
 public:
  TMailerSteps(TPacketMailer& Mailer, TLeftReplyQuestion& Question, TBusyBox& Busy)
      : TPacketSteps(Question), Mailer(Mailer), Busy(Busy) {}
  TResultOf<bool> SettleLeft(std::string_view, std::string* Note) override {
    Busy.Close();
    auto settled = Mailer.AskAboutLeftReply(Question, Note);
    // AskAboutLeftReply shows its own failure, so that one counts as told; a cancelled question is
    // an answer, not a failure, and leaves the flag false.
    Shown = !settled;
    return settled;
  }
  TResult Open(std::string_view, std::string* Note) override {
    Busy.Close();
    TResult opened = Mailer.OpenPacket(Note);
    // Set even when OpenPacket kept quiet because the program is ending.
    Shown = !opened;
    return opened;
  }
  TResult Close(std::string_view, const std::vector<TQueuedListing>& Replace, TCloseNotes* Notes) override {
    // ClosePacket shows nothing, so the flag is cleared and a failed pack is still to be told.
    Shown = false;
    return Mailer.ClosePacket(Replace, Notes);
  }
  bool Told() const override { return Shown; }

 private:
  TPacketMailer& Mailer;
  TBusyBox& Busy;
  bool Shown = false;
};
}  // namespace

TSendResult TPacketMailer::Send(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) {
  // Every refusal comes before the reply file is touched.
  if (std::string problem = TextProblem(Text1, Len1, Text2, Len2); !problem.empty()) {
    ShowError(problem);
    return TSendResult::NotWritten;
  }
  // BuildBody fills the block that MakeMessageBody supplies; a body that cannot be made ends the
  // send before any packet step.
  auto body = MakeMessageBody(SpansOf(Text1, Len1, Text2, Len2),
                              [&](char* Block) { return BuildBody(Text1, Len1, Text2, Len2, Block); });
  if (!body) {
    ShowError(body.Reason());
    return TSendResult::NotWritten;
  }
  const TSendReport report = WriteShown([&](const TLockWait& Wait, TPacketSteps& Steps) {
    // The body is moved away here, so this step can run only once; WriteShown calls it exactly
    // once.
    return WriteMessage({To.View(), Subject.View()}, SendOptions, std::move(*body), Steps, Wait);
  });
  if (report.Result == TSendResult::Sent && StatusLine) StatusLine->SetNotice(SendNotice(report));
  return report.Result;
}

TSendReport TPacketMailer::WriteShown(const std::function<TSendReport(const TLockWait&, TPacketSteps&)>& Step) {
  TSendReport report;
  {
    // The inner scope takes the busy box off the screen before ShowReport opens its own boxes.
    // busy is declared first because question and steps refer to it and must be destroyed before
    // it.
    TBusyBox busy;
    TLeftReplyDialog question(&busy);
    TMailerSteps steps(*this, question, busy);
    report = Step([&busy] { return busy.KeepWaiting(); }, steps);
    // Without this, ShowReport would put up an error box for a wait the user has just cancelled.
    if (report.Step == TSendStep::Lock && busy.Cancelled()) report.Reason.clear();  // the user's choice
  }
  ShowReport(report);
  return report;
}

void TPacketMailer::ShowReport(const TSendReport& report) {
  if (!report.Note.empty() && !TerminationSignal) MessageBox(report.Note, mfInformation | mfOKButton);
  if (!report.Reason.empty() && !report.Told) {
    if (report.Step == TSendStep::Open || report.Step == TSendStep::Close) ShowPacketError(report.Reason);
    else ShowError(report.Reason);
  }
}
