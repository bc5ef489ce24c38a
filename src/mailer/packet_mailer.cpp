#include "mailer/packet_mailer.h"

#include <string>
#include <utility>
#include <vector>

#include "base/termination.h"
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
    uint16_t choice = Application->ExecuteDialog(
        MakeLeftReplyDialog(LeftReplyText(Left.Reply, Left.Count, Left.Packet, Left.Backup, Left.Known), !Left.Known),
        nullptr);
    if (choice == cmAddToThem) return TLeftReplyAnswer::AddToThem;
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
  if (EditDetails() == cmCancel) return false;
  return Application->ExecuteDialog(MakeSendDialog(), &SendOptions) == cmOK;
}

bool TPacketMailer::OpenPacket() {
  TResult opened = OpenMessagePacket(SendOptions.QwkName.View());
  if (!opened) ShowPacketError(opened.Reason());
  return static_cast<bool>(opened);
}

bool TPacketMailer::ClosePacket() {
  TResult packed = CloseMessagePacket(SendOptions.QwkName.View());
  if (!packed) ShowPacketError(packed.Reason());
  Repaint();
  return static_cast<bool>(packed);
}

std::string TPacketMailer::TextProblem(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) {
  return CheckMessageText(SpansOf(Text1, Len1, Text2, Len2)).Reason();
}

bool TPacketMailer::AskAboutLeftReply() {
  TLeftReplyDialog question;
  auto settled = SettleLeftReply(SendOptions.QwkName.View(), question);
  if (!settled) ShowError(settled.Reason());
  return settled && *settled;
}

TSendResult TPacketMailer::Send(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) {
  // Every refusal comes before the reply file is touched.
  if (std::string problem = TextProblem(Text1, Len1, Text2, Len2); !problem.empty()) {
    ShowError(problem);
    return TSendResult::NotWritten;
  }
  auto body = MakeMessageBody(SpansOf(Text1, Len1, Text2, Len2),
                              [&](char* Block) { return BuildBody(Text1, Len1, Text2, Len2, Block); });
  if (!body) {
    ShowError(body.Reason());
    return TSendResult::NotWritten;
  }
  const TSendReport report = WriteShown([&](const TLockWait& Wait, TLeftReplyQuestion& Question) {
    return WriteMessage({To.View(), Subject.View()}, SendOptions, std::move(*body), Question, Wait);
  });
  if (report.Result == TSendResult::Sent && StatusLine) StatusLine->SetNotice(SendNotice(report));
  return report.Result;
}

TSendReport TPacketMailer::WriteShown(
    const std::function<TSendReport(const TLockWait&, TLeftReplyQuestion&)>& Step) {
  TSendReport report;
  {
    TBusyBox busy;
    TLeftReplyDialog question(&busy);
    report = Step([&busy] { return busy.KeepWaiting(); }, question);
    if (report.Step == TSendStep::Lock && busy.Cancelled()) report.Reason.clear();  // the user's choice
  }
  ShowReport(report);
  return report;
}

void TPacketMailer::ShowReport(const TSendReport& report) {
  if (!report.Note.empty() && !TerminationSignal) MessageBox(report.Note, mfInformation | mfOKButton);
  if (!report.Reason.empty()) {
    if (report.Step == TSendStep::Open || report.Step == TSendStep::Close) ShowPacketError(report.Reason);
    else ShowError(report.Reason);
  }
  if (report.Step == TSendStep::Close) Repaint();
}
