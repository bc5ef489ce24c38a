// kormail --send: the F9 road from a file, with the answers to the dialogs and questions
// taken from options.
#include "app/send_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "core/question_texts.h"
#include "core/send_transaction.h"
#include "core/send_tools.h"
#include "core/send_writer.h"
#include "mailer/board_conferences.h"
#include "mailer/listing_mailer.h"
#include "mailer/remembered_settings.h"
#include "base/terminal_text.h"
#include "base/text_encoding.h"
#include "qwk/archive/control_dat.h"
#include "qwk/files/packet_dir.h"
#include "qwk/files/read_chunks.h"
#include "qwk/archive/reply_packet.h"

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

// The send's questions answered by the options: a question no option answers refuses the
// send, quoting it.
class TOptionAnswers : public TSendAnswers, public TLeftReplyQuestion {
 public:
  TOptionAnswers(const TSendRequest& Request, const std::optional<std::string>& User) : Request(Request), User(User) {}
  std::string Refusal;

  bool ConfirmAddressing(TConferenceDetails& Details, TSendOptions& Options) override {
    ListingMailer.SetDetails(Details);
    ListingMailer.TakeUserFromDetails();
    TSendOptions& options = ListingMailer.SendOptions;
    if (Request.Conference) options.Conference = *Request.Conference;
    if (Request.QwkName) options.QwkName = *Request.QwkName;
    if (User) options.UserID = *User;
    if (Request.Telephone) options.Telephone = *Request.Telephone;
    if (Request.Public) options.PublicMsg = *Request.Public ? 1 : 0;
    if (RTrimLength(options.UserID) == 0) {
      Refusal = "Your User ID can not be blank: the listing names no moderator and none is remembered; give --user ID";
      return false;
    }
    // A number the board's own list lacks is told; a script has no one to ask.
    if (auto board = ReadBoardControl("", options.QwkName.View()); board && board->Known())
      if (std::string lacks = ConferenceNameLine(*board, options.Conference.View()); lacks.rfind("not ", 0) == 0)
        std::fprintf(stderr, "kormail: warning: conference %s is %s\n",
                     ForStderr(TrimBlanks(options.Conference.View())).c_str(), ForStderr(lacks).c_str());
    Options = options;
    return true;
  }
  TQueuedChoice AskAboutQueued(const std::string& Question, const std::vector<TQueuedListing>&) override {
    switch (Request.Queued) {
      case TQueuedAnswer::Replace: return TQueuedChoice::Replace;
      case TQueuedAnswer::Add: return TQueuedChoice::Add;
      case TQueuedAnswer::None: break;
    }
    Refusal = Question + "\x0D" "Answer with --replace or --add.";
    return TQueuedChoice::Cancel;
  }
  bool GoOnDespite(const std::string& Warning) override {
    std::fprintf(stderr, "kormail: warning: %s\n", ForStderr(Warning).c_str());
    return true;
  }
  TSendReport Write(const TWriteStep& Step) override {
    TPacketSteps steps(*this);
    return Step({}, steps);
  }
  void Tell(const std::string& Text) override { std::fprintf(stderr, "kormail: %s\n", ForStderr(Text).c_str()); }
  TLeftReplyAnswer Ask(const TLeftReply& Left) override {
    switch (Request.Left) {
      case TLeftAnswer::StartNewPacket: return TLeftReplyAnswer::StartNewPacket;
      case TLeftAnswer::AddToThem: return TLeftReplyAnswer::AddToThem;
      case TLeftAnswer::None: break;
    }
    Refusal = LeftReplyText(Left.Reply, Left.Count, Left.Packet, Left.Backup, Left.Known) +
              "\x0D" "Answer with --left-reply new or --left-reply add.";
    return TLeftReplyAnswer::Cancel;
  }

 private:
  const TSendRequest& Request;
  const std::optional<std::string>& User;
};
}  // namespace

namespace {
bool ReadFileBytes(const std::string& Name, std::string& Bytes, std::string& Why) {
  struct stat st;
  if (stat(Name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Why = SystemNameToCp437(Name) + " is not a regular file";
    return false;
  }
  if (ReadWholeFile(Name, &Bytes)) return true;
  Why = "cannot read " + SystemNameToCp437(Name) + ": " + LocaleToCp437(std::strerror(errno));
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
void WarnLacking(const std::string& What, const TLackingChars& Lacking, bool WithPlace) {
  std::string where;
  if (WithPlace)
    where = " at line " + std::to_string(Lacking.Line) + ", column " + std::to_string(Lacking.Column);
  std::fprintf(stderr,
               "kormail: warning: %s holds %llu character%s not in code page 437 (the first is %s%s); sent as '?'\n",
               CleanForTerminal(What).c_str(), static_cast<unsigned long long>(Lacking.Count),
               Lacking.Count == 1 ? "" : "s",
               Cp437ToLocale(CodePointName(Lacking.First)).c_str(), where.c_str());
}

// A file is read as the editor reads it (UTF-8 when it is valid UTF-8 with a byte above
// 0x7F, else code page 437), or in the encoding --encoding names. Characters code page 437
// lacks are sent as '?', with a word.
std::string AsCp437(const std::string& Bytes, const std::string& Name, std::optional<TTextEncoding> Encoding) {
  if (Encoding.value_or(DetectEncoding(Bytes)) != TTextEncoding::Utf8) return Bytes;
  std::string_view text = Bytes;
  if (text.starts_with(Utf8Bom)) text.remove_prefix(Utf8Bom.size());
  TLackingChars lacking;
  std::string out = Utf8ToCp437Text(text, '?', lacking);
  if (lacking.Count > 0) WarnLacking(Name, lacking, true);
  return out;
}

// A value from the command line, in the locale's encoding, as the packet's code page 437:
// through the same conversion as a file's text.
std::string ArgumentToCp437(const std::string& Value, const char* Option) {
  if (!LocaleIsUtf8() || !IsValidUtf8(Value)) return Value;
  TLackingChars lacking;
  std::string out = Utf8ToCp437Text(Value, '?', lacking);
  if (lacking.Count > 0) WarnLacking(std::string("'") + Option + " " + Value + "'", lacking, false);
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
                 CleanForTerminal(settings).c_str(), ForStderr(why).c_str());
  } else if (!why.empty()) {
    for (size_t at = 0; at < why.size();) {
      const size_t end = std::min(why.find('\n', at), why.size());
      std::fprintf(stderr, "kormail: warning: %s: %s\n", CleanForTerminal(settings).c_str(),
                   ForStderr(why.substr(at, end - at)).c_str());
      at = end + 1;
    }
  }

  // The listing: the file, or its lines, as the selection F9 reads.
  std::string bytes;
  if (!ReadFileBytes(request.File, bytes, why)) return Refuse(why);
  const std::string text = AsCp437(bytes, request.File, request.Encoding);
  size_t start = 0, end = text.size();
  if (!LineRange(text, request.FirstLine, request.LastLine, start, end))
    return Refuse(SystemNameToCp437(request.File) + " has " + std::to_string(CountLines(text)) + " lines; --lines " +
                  std::to_string(request.FirstLine) + "-" + std::to_string(request.LastLine) + " lies beyond them");
  if (start == end) return Refuse("You must SELECT text first.");

  // From here on in the packet's folder.
  SetPacketDir(request.PacketDir ? AbsoluteDir(*request.PacketDir) : PacketDirSetting(ListingMailer.SettingsFile()));
  TInPacketDir inPacketDir;
  if (!inPacketDir) return Refuse(LocaleToCp437(inPacketDir.Reason()));
  SetBoardPacket(PathSetting(ListingMailer.SettingsFile(), "board-packet"));

  // The addressing as a run of the program starts with it: built in, then remembered, then
  // the options; the user id converted as the text is.
  std::optional<std::string> user;
  if (request.UserID) user = ArgumentToCp437(*request.UserID, "--user");
  TOptionAnswers answers(request, user);
  const TListingSendResult sent = SendListingRange({text, {}}, start, end, ListingMailer.To.View(),
                                                   ListingMailer.Subject.View(), ListingMailer.SendOptions, answers);
  const TSendReport& report = sent.Report;
  // What the send did on its own (a torn end or a damaged file kept aside), whatever came after.
  if (!report.Note.empty()) std::fprintf(stderr, "kormail: %s\n", ForStderr(report.Note).c_str());
  if (!answers.Refusal.empty()) return Refuse(answers.Refusal);
  if (report.Result != TSendResult::Sent) return Refuse(report.Reason.empty() ? "Nothing was written." : report.Reason);
  // Sent, but the flush after the packet was replaced failed.
  if (!report.Reason.empty()) std::fprintf(stderr, "kormail: warning: %s\n", ForStderr(report.Reason).c_str());

  const uint32_t count = report.Queued;
  const size_t replaced = sent.Replaced ? sent.ReplacedCount : 0;
  const std::string line = "Queued in " + report.Packet + ": conference " +
                           std::string(TrimBlanks(sent.Details.ConfNo.View())) + " as message " +
                           std::to_string(count) + " of " + std::to_string(count) +
                           (replaced == 1   ? ", replacing the queued one"
                            : replaced > 1 ? ", replacing the " + std::to_string(replaced) + " queued ones"
                                           : "") +
                           "\n";
  if (std::fputs(CleanForTerminal(Cp437ToLocale(line), true).c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("kormail: write error");
    return 1;
  }
  return 0;
}
