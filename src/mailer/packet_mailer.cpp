#include "mailer/packet_mailer.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/termination.h"
#include "mailer/left_reply_dialog.h"
#include "mailer/text_check.h"
#include "qwk/file_names.h"
#include "qwk/queue.h"
#include "qwk/reply_file.h"
#include "qwk/reply_packet.h"
#include "qwk/stamps.h"
#include "qwk/tool_names.h"
#include "tui/controls/message_box.h"
#include "tui/program.h"
#include "tui/status_line.h"

namespace {
char* DefaultAllocate(size_t Size) { return new (std::nothrow) char[Size]; }
TBodyAllocator BodyAllocator = DefaultAllocate;

void ShowError(const std::string& Text) { MessageBox(Text, mfError | mfOKButton); }

// A send cut short because the program is ending shows nothing: no box may wait for a key
// before the hang-up path saves and ends. The message stays in the reply file.
void ShowPacketError(const std::string& Text) {
  if (!TerminationSignal) ShowError(Text);
}

void ReportMissing(const std::string& Path, const char* Tool) {
  if (Path.empty()) ShowError(MissingToolText({Tool}));
}

// Whether the reply file holds a message whose header is at Block.
bool HoldsMessageAt(const std::string& Reply, off_t Block) {
  std::vector<TQueuedMessage> messages;
  if (!ReadReplyFile(Reply, &messages)) return false;
  for (const TQueuedMessage& m : messages)
    if (m.Block == Block) return true;
  return false;
}
}  // namespace

std::string MissingToolText(const std::vector<const char*>& Tools) {
  std::string text, names;
  for (const char* tool : Tools) {
    text += std::string("Required utility ") + tool + " not found.\x0D";
    names += std::string(" ") + tool;
  }
  return text + "On Debian install " + (Tools.size() == 1 ? "it" : "them") + " with:\x0D" + "sudo apt-get install" + names;
}

void SetBodyAllocator(TBodyAllocator Allocate) { BodyAllocator = Allocate ? Allocate : DefaultAllocate; }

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

TPacketMailer::TPacketMailer() : TGroup(TRect(0, 0, 0, 0)) {}

void TPacketMailer::Init() {
  InitArchiverSettings();
  ReportMissing(ArchiverSettings.PkzipPath, qwk_tools::ZipProgram);
  ReportMissing(ArchiverSettings.PkunzipPath, qwk_tools::UnzipProgram);
}

bool TPacketMailer::CheckTools() {
  std::vector<const char*> missing;
  if (ArchiverSettings.PkzipPath.empty()) missing.push_back(qwk_tools::ZipProgram);
  if (ArchiverSettings.PkunzipPath.empty()) missing.push_back(qwk_tools::UnzipProgram);
  if (missing.empty()) return true;
  ShowError(MissingToolText(missing));
  return false;
}

bool TPacketMailer::Ask(const char*, uint16_t, const char*, uint16_t) {
  if (EditDetails() == cmCancel) return false;
  return Application->ExecuteDialog(MakeSendDialog(), &SendOptions) == cmOK;
}

bool TPacketMailer::OpenPacket() {
  TResult opened = OpenReplyPacket(SendOptions.QwkName.View());
  if (opened) return true;
  ShowPacketError("Unable to open " + SendOptions.QwkName.Str() + " (.MSG)\x0D" + opened.Reason());
  return false;
}

bool TPacketMailer::ClosePacket() {
  TResult packed = CloseReplyPacket(SendOptions.QwkName.View());
  if (!packed)
    ShowPacketError("Unable to write the packet " + SendOptions.QwkName.Str() + " (.REP)\x0D" + packed.Reason());
  if (Desktop) Desktop->DrawView();
  if (MenuBar) MenuBar->DrawView();
  return static_cast<bool>(packed);
}

std::string TPacketMailer::TextProblem(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) {
  auto place = FindQwkLineEnd(std::string_view(Text1, Len1), std::string_view(Text2, Len2));
  return place ? LineEndInTextMessage(*place, "of the message text") : std::string();
}

bool TPacketMailer::AskAboutLeftReply() {
  const std::string qwkName = SendOptions.QwkName.Str();
  // An unsafe name is refused by OpenPacket; a packet that is there is unpacked as always.
  if (!IsSafeQwkName(qwkName) || FileExists(qwkName + ".REP")) return true;
  auto reply = FindEntry(qwkName + ".MSG");
  if (!reply) return true;
  // A damaged file is refused, with its reason, by OpenPacket.
  auto count = CountReplyMessages(*reply);
  if (!count || *count == 0) return true;
  const std::string backup = FreeBackupName(*reply);
  uint16_t choice = Application->ExecuteDialog(
      MakeLeftReplyDialog(LeftReplyText(*reply, *count, UpperAscii(qwkName) + ".REP", backup)), nullptr);
  if (choice == cmAddToThem) return true;
  if (choice != cmStartNewPacket) return false;
  TResult moved = MoveAside(*reply, backup);
  if (moved) return true;
  ShowError("Unable to keep " + *reply + " as " + backup + "\x0D" + moved.Reason());
  return false;
}

TSendResult TPacketMailer::Send(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) {
  // Every refusal comes before the reply file is touched.
  if (std::string problem = TextProblem(Text1, Len1, Text2, Len2); !problem.empty()) {
    ShowError(problem);
    return TSendResult::NotWritten;
  }
  const size_t size = BodyBlockSize(Len1, Len2);
  std::unique_ptr<char[]> body(BodyAllocator(size));
  if (!body) {
    ShowError("Unable to allocate memory");
    return TSendResult::NotWritten;
  }
  std::fill(body.get(), body.get() + size, '\0');
  const uint16_t bodyLength = BuildBody(Text1, Len1, Text2, Len2, body.get());
  if (bodyLength > QwkMaxBodyLength) {
    ShowError("The message is too long: at most " + std::to_string(QwkMaxBodyLength) +
              " bytes fit one QWK message. Select less text.");
    return TSendResult::NotWritten;
  }
  if (!AskAboutLeftReply()) return TSendResult::NotWritten;
  if (!OpenPacket()) return TSendResult::NotWritten;
  const std::string reply = ReplyFile.Name;
  const off_t headerBlock = ReplyFile.Position / QwkBlockSize;

  const PString<8> date = DateStamp();
  const PString<5> time = TimeStamp();
  const char status[] = {(SendOptions.PublicMsg & 1) ? ' ' : '*', '\0'};
  // Failures are kept by the reply file and reported when it is closed.
  WriteMsgHeader(To.View(), SendOptions.UserID.View(), Subject.View(), status, bodyLength,
                 ConferenceNumber(SendOptions.Conference), date.View(), time.View(),
                 std::string(12, ' '), 0, false, false);
  WriteMsgBody(body.get(), bodyLength);
  const uint16_t queued = MessageCounter;
  body.reset();
  if (!ClosePacket()) return HoldsMessageAt(reply, headerBlock) ? TSendResult::Kept : TSendResult::NotWritten;
  if (StatusLine) {
    auto packet = FindEntry(SendOptions.QwkName.Str() + ".REP");
    StatusLine->SetNotice("Added to " + (packet ? *packet : SendOptions.QwkName.Str() + ".REP") + ": " +
                          std::to_string(queued) + (queued == 1 ? " message" : " messages") + " queued");
  }
  return TSendResult::Sent;
}
