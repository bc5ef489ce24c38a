#include "mailer/packet_mailer.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "base/termination.h"
#include "qwk/qwk_error.h"
#include "qwk/reply_file.h"
#include "qwk/reply_packet.h"
#include "qwk/stamps.h"
#include "qwk/tool_names.h"
#include "tui/controls/message_box.h"
#include "tui/program.h"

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
  if (Path.empty()) ShowError(std::string("Required utility ") + Tool + " not found.");
}
}  // namespace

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

bool TPacketMailer::Ask(const char*, uint16_t, const char*, uint16_t) {
  if (EditDetails() == cmCancel) return false;
  return Application->ExecuteDialog(MakeSendDialog(), &SendOptions) == cmOK;
}

bool TPacketMailer::OpenPacket() {
  if (OpenReplyPacket(SendOptions.QwkName.View())) return true;
  ShowPacketError("Unable to open " + SendOptions.QwkName.Str() + " (.MSG)\x0D" + QwkLastError());
  return false;
}

void TPacketMailer::ClosePacket() {
  if (!CloseReplyPacket(SendOptions.QwkName.View()))
    ShowPacketError("Unable to write the packet " + SendOptions.QwkName.Str() + " (.REP)\x0D" + QwkLastError());
  if (Desktop) Desktop->DrawView();
  if (MenuBar) MenuBar->DrawView();
}

void TPacketMailer::Send(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) {
  if (!OpenPacket()) return;

  const size_t size = BodyBlockSize(Len1, Len2);
  std::unique_ptr<char[]> body(BodyAllocator(size));
  if (!body) {
    CloseReplyFile();  // nothing was written: the reply file stays as it was
    ShowError("Unable to allocate memory");
    return;
  }
  std::fill(body.get(), body.get() + size, '\0');
  const uint16_t bodyLength = BuildBody(Text1, Len1, Text2, Len2, body.get());
  if (bodyLength > QwkMaxBodyLength) {
    CloseReplyFile();
    ShowError("The message is too long: at most " + std::to_string(QwkMaxBodyLength) +
              " bytes fit one QWK message. Select less text.");
    return;
  }

  const PString<8> date = DateStamp();
  const PString<5> time = TimeStamp();
  const char status[] = {(SendOptions.PublicMsg & 1) ? ' ' : '*', '\0'};
  // Failures are kept by the reply file and reported when it is closed.
  WriteMsgHeader(To.View(), SendOptions.UserID.View(), Subject.View(), status, bodyLength,
                 ConferenceNumber(SendOptions.Conference), date.View(), time.View(),
                 std::string(12, ' '), 0, false, false);
  WriteMsgBody(body.get(), bodyLength);
  body.reset();
  ClosePacket();
}
