// kormail --send: the F9 road from a file, with the answers to the dialogs and questions
// taken from options.
#include "app/send_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "core/listing_body.h"
#include "core/listing_scan.h"
#include "core/send_tools.h"
#include "core/send_writer.h"
#include "core/text_spans.h"
#include "mailer/board_conferences.h"
#include "mailer/left_reply_dialog.h"
#include "mailer/listing_mailer.h"
#include "mailer/queued_upload.h"
#include "mailer/remembered_settings.h"
#include "base/terminal_text.h"
#include "base/text_encoding.h"
#include "mailer/replace_dialog.h"
#include "qwk/control_dat.h"
#include "qwk/packet_dir.h"
#include "qwk/queue_view.h"
#include "qwk/read_chunks.h"
#include "qwk/reply_packet.h"
#include "tui/controls/range_validator.h"

namespace {
// A message box's text for a terminal: its line ends as line ends, the centring mark
// dropped, in the locale's encoding, and nothing in it (a name it quotes) that could act on
// the terminal.
std::string ForStderr(std::string_view boxText) {
  std::string out;
  for (char c : boxText) {
    if (c == '\x0D') out += '\n';
    else if (c != '\x03') out += c;
  }
  return CleanForTerminal(Cp437ToLocale(out), true);
}

int Refuse(std::string_view why) {
  std::fprintf(stderr, "kormail: %s\n", ForStderr(why).c_str());
  return 1;
}

// The left reply file question, answered by --left-reply or refused.
class TOptionAnswer : public TLeftReplyQuestion {
 public:
  explicit TOptionAnswer(TLeftAnswer answer) : Answer(answer) {}
  TLeftReplyAnswer Ask(const TLeftReply& Left) override {
    switch (Answer) {
      case TLeftAnswer::StartNewPacket: return TLeftReplyAnswer::StartNewPacket;
      case TLeftAnswer::AddToThem: return TLeftReplyAnswer::AddToThem;
      case TLeftAnswer::None: break;
    }
    Refusal = LeftReplyText(Left.Reply, Left.Count, Left.Packet, Left.Backup) +
              "\x0D" "Answer with --left-reply new or --left-reply add.";
    return TLeftReplyAnswer::Cancel;
  }
  TLeftAnswer Answer;
  std::string Refusal;
};
}  // namespace

namespace {
bool ReadFileBytes(const std::string& Name, std::string& Bytes, std::string& Why) {
  struct stat st;
  if (stat(Name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Why = Name + " is not a regular file";
    return false;
  }
  if (ReadWholeFile(Name, &Bytes)) return true;
  Why = "cannot read " + Name + ": " + std::strerror(errno);
  return false;
}

// [Start, End) of lines First to Last (from 1) of Text; false when First lies beyond the
// last line.
bool LineRange(std::string_view Text, unsigned First, unsigned Last, size_t& Start, size_t& End) {
  Start = 0;
  End = Text.size();
  if (First == 0) return true;
  size_t at = 0;
  unsigned line = 1;
  for (; line < First && at < Text.size(); ++line) {
    const size_t lf = Text.find('\n', at);
    at = lf == std::string_view::npos ? Text.size() : lf + 1;
  }
  if (line < First || at >= Text.size()) return false;
  Start = at;
  for (; line <= Last && at < Text.size(); ++line) {
    const size_t lf = Text.find('\n', at);
    at = lf == std::string_view::npos ? Text.size() : lf + 1;
  }
  End = at;
  return true;
}
}  // namespace

namespace {
// A file is read as the editor reads it (UTF-8 when it is valid UTF-8 with a byte above
// 0x7F, else code page 437). Characters code page 437 lacks are sent as '?', with a word.
std::string AsCp437(const std::string& Bytes, const std::string& Name) {
  if (DetectEncoding(Bytes) != TTextEncoding::Utf8) return Bytes;
  std::string_view text = Bytes;
  if (text.starts_with(Utf8Bom)) text.remove_prefix(Utf8Bom.size());
  TLackingChars lacking;
  std::string out = Utf8ToCp437Text(text, '?', lacking);
  if (lacking.Count > 0)
    std::fprintf(stderr,
                 "kormail: warning: %s holds %llu character%s that code page 437 lacks (the first is %s at line "
                 "%llu, column %llu); sent as '?'\n",
                 CleanForTerminal(Name).c_str(), static_cast<unsigned long long>(lacking.Count), lacking.Count == 1 ? "" : "s",
                 Cp437ToLocale(CodePointName(lacking.First)).c_str(), static_cast<unsigned long long>(lacking.Line),
                 static_cast<unsigned long long>(lacking.Column));
  return out;
}

unsigned CountLines(std::string_view Text) {
  unsigned n = static_cast<unsigned>(std::count(Text.begin(), Text.end(), '\n'));
  return Text.empty() || Text.back() == '\n' ? n : n + 1;
}
}  // namespace

int RunSendCommand(const TSendRequest& request) {

  // The addressing as a run of the program starts with it: built in, then remembered.
  ListingMailer.Init();  // finds the archivers; its boxes need a screen and show nothing here
  if (TResult tools = CheckSendTools(); !tools) return Refuse(tools.Reason());
  std::string why;
  const std::string settings = SettingsFileName();
  if (ListingMailer.UseSettingsFile(settings, why) == TSettingsLoad::Damaged) {
    std::fprintf(stderr, "kormail: warning: the settings file %s is damaged and is ignored: %s\n",
                 ForStderr(settings).c_str(), ForStderr(why).c_str());
  } else if (!why.empty()) {
    for (size_t at = 0; at < why.size();) {
      const size_t end = std::min(why.find('\n', at), why.size());
      std::fprintf(stderr, "kormail: warning: %s: %s\n", ForStderr(settings).c_str(),
                   ForStderr(why.substr(at, end - at)).c_str());
      at = end + 1;
    }
  }

  // The listing: the file, or its lines, as the selection F9 reads.
  std::string bytes;
  if (!ReadFileBytes(request.File, bytes, why)) return Refuse(why);
  const std::string text = AsCp437(bytes, request.File);
  size_t start = 0, end = text.size();
  if (!LineRange(text, request.FirstLine, request.LastLine, start, end))
    return Refuse(request.File + " has " + std::to_string(CountLines(text)) + " lines; --lines " +
                  std::to_string(request.FirstLine) + "-" + std::to_string(request.LastLine) + " lies beyond them");
  if (start == end) return Refuse("You must SELECT text first.");
  const TTextSpans spans{text, {}};
  const TListingScan scan = ScanListing(spans, static_cast<TBufPos>(start), static_cast<TBufPos>(end));
  const size_t bodyStart = std::min(scan.BodyStart, scan.BodyEnd);
  const size_t bodyLength = scan.BodyEnd > scan.BodyStart ? scan.BodyEnd - scan.BodyStart : 0;
  if (TResult body = CheckListingBody(spans, bodyStart, bodyLength); !body) return Refuse(body.Reason());

  // The details as the dialog would take them, then the addressing from the options.
  ListingMailer.SetDetails(scan.Details);
  if (!TRangeValidator(1, 9000).IsValid(ListingMailer.Details.ConfNo.Str()))
    return Refuse("Conf. No on ZRK: \"" + ListingMailer.Details.ConfNo.Str() +
                  "\" is not in the range 1 to 9000; correct the listing's header line");
  ListingMailer.TakeUserFromDetails();
  TSendOptions& options = ListingMailer.SendOptions;
  if (request.Conference) options.Conference = *request.Conference;
  if (request.QwkName) options.QwkName = *request.QwkName;
  if (request.UserID) options.UserID = *request.UserID;
  if (request.Telephone) options.Telephone = *request.Telephone;
  if (request.Public) options.PublicMsg = *request.Public ? 1 : 0;
  if (RTrimLength(options.UserID) == 0)
    return Refuse("Your User ID can not be blank: the listing names no moderator and none is remembered; "
                  "give --user ID");

  // From here on in the packet's folder.
  SetPacketDir(request.PacketDir ? AbsoluteDir(*request.PacketDir) : PacketDirSetting(ListingMailer.SettingsFile()));
  TInPacketDir inPacketDir;
  if (!inPacketDir) return Refuse(inPacketDir.Reason());
  // A number the board's own list lacks is told; a script has no one to ask.
  SetBoardPacket(PathSetting(ListingMailer.SettingsFile(), "board-packet"));
  if (auto board = ReadBoardControl("", options.QwkName.View()); board && board->Known())
    if (std::string lacks = ConferenceNameLine(*board, options.Conference.View()); lacks.rfind("not ", 0) == 0)
      std::fprintf(stderr, "kormail: warning: conference %s is %s\n",
                   ForStderr(TrimBlanks(options.Conference.View())).c_str(), ForStderr(lacks).c_str());

  // A listing of the same conference already queued.
  const std::string qwkName = options.QwkName.Str();
  const std::vector<TQueuedListing> queued = FindQueuedListings(qwkName, ListingMailer.Details.ConfNo.View());
  if (!queued.empty() && request.Queued == TQueuedAnswer::None)
    return Refuse(ReplaceQuestionText(ListingMailer.Details.ConfNo.View(), queued) +
                  "\x0D" "Answer with --replace or --add.");

  TOptionAnswer left(request.Left);
  const TSendReport report =
      SendListing({std::string_view(text).substr(bodyStart, bodyLength), {}}, ListingMailer.Details, options,
                  {ListingMailer.To.View(), ListingMailer.Subject.View()}, left);
  // What the send did on its own (a torn end or a damaged file kept aside), whatever came after.
  if (!report.Note.empty()) std::fprintf(stderr, "kormail: %s\n", ForStderr(report.Note).c_str());
  if (report.Result == TSendResult::NotWritten && !left.Refusal.empty()) return Refuse(left.Refusal);
  if (report.Result != TSendResult::Sent) return Refuse(report.Reason.empty() ? "Nothing was written." : report.Reason);
  // Sent, but the flush after the packet was replaced failed.
  if (!report.Reason.empty()) std::fprintf(stderr, "kormail: warning: %s\n", ForStderr(report.Reason).c_str());

  uint16_t count = report.Queued;
  const bool replace = !queued.empty() && request.Queued == TQueuedAnswer::Replace;
  if (replace) {
    if (TResult removed = RemoveQueuedListings(qwkName, queued); !removed)
      return Refuse("The new listing was added, but the queued one could not be removed:\x0D" + removed.Reason());
    count = static_cast<uint16_t>(count - queued.size());
  }
  const std::string line = "Queued in " + report.Packet + ": conference " +
                           std::string(TrimBlanks(ListingMailer.Details.ConfNo.View())) + " as message " +
                           std::to_string(count) + " of " + std::to_string(count) +
                           (replace ? ", replacing the queued one" : "") + "\n";
  if (std::fputs(CleanForTerminal(Cp437ToLocale(line), true).c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("kormail: write error");
    return 1;
  }
  return 0;
}
