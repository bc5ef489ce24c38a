/*
 * Finds the board's list of conferences and turns it into a TBoardControl. ReadBoardControl picks
 * one source in a fixed order, gets its text through ControlFromPacket (by unzip) or ControlFile
 * (a plain read), and hands it to ParseControlDat. The path in BoardPacket is shared by the whole
 * process, so SetBoardPacket must run before the read that is to use it. A failure travels up with
 * its reason, while finding no file is a success with an unknown board.
 */
#include "qwk/archive/control_dat.h"

#include <sys/stat.h>

#include <cerrno>

#include "qwk/files/file_names.h"
#include "qwk/tools/program_lookup.h"
#include "qwk/files/read_chunks.h"
#include "qwk/tools/run_tool.h"
#include "qwk/tools/tool_names.h"

namespace {
// The carriage return counts as a blank, so lines ending in CR LF and in LF come out alike.
std::string_view TrimRight(std::string_view S) {
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r')) S.remove_suffix(1);
  return S;
}
std::string_view Trim(std::string_view S) {
  S = TrimRight(S);
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  return S;
}

bool Number(std::string_view S, unsigned long Max, unsigned long& Value) {
  S = Trim(S);
  // Nine digits at most keep the sum below 1000000000, so Value cannot overflow before it is
  // compared with Max. "0012" passes as 12; a sign or an inner blank fails below.
  if (S.empty() || S.size() > 9) return false;
  Value = 0;
  for (char c : S) {
    if (c < '0' || c > '9') return false;
    Value = Value * 10 + static_cast<unsigned>(c - '0');
  }
  return Value <= Max;
}

// CONTROL.DAT is small; a larger file is some other thing.
constexpr size_t MaxControlSize = 1024 * 1024;
}  // namespace

// The first of several equal numbers wins. The pointer leads into Conferences and is good only
// until that vector changes or goes.
const TBoardConference* TBoardControl::Find(unsigned Number) const {
  for (const TBoardConference& c : Conferences)
    if (c.Number == Number) return &c;
  return nullptr;
}

TResultOf<TBoardControl> ParseControlDat(std::string_view Text) {
  std::vector<std::string_view> lines;
  while (!Text.empty()) {
    const size_t end = Text.find('\n');
    lines.push_back(TrimRight(Text.substr(0, end)));
    // A last line without a newline is still kept, and a newline at the very end adds no empty
    // line.
    Text = end == std::string_view::npos ? std::string_view() : Text.substr(end + 1);
  }
  auto fail = [](size_t Line, const std::string& What) {
    return TResult::Fail("CONTROL.DAT, line " + std::to_string(Line) + ": " + What);
  };
  constexpr size_t CountLine = 11;  // the number of conferences minus one
  if (lines.size() < CountLine) return fail(lines.size() + 1, "missing (the file ends before the conference count)");
  TBoardControl board;
  board.BbsName = std::string(Trim(lines[0]));
  const std::string_view serial = lines[4];
  if (const size_t comma = serial.find(','); comma != std::string_view::npos)
    board.BbsId = std::string(Trim(serial.substr(comma + 1)));
  unsigned long last = 0;
  if (!Number(lines[CountLine - 1], 0xFFFF, last))
    return fail(CountLine, "the conference count \"" + std::string(lines[CountLine - 1]) + "\" is not a number");
  // The file holds the count minus one: "0" means one conference, and 0xFFFF gives 65536.
  const size_t count = last + 1;
  for (size_t i = 0; i < count; ++i) {
    const size_t numberLine = CountLine + 2 * i;  // 0-based index of the number line
    if (numberLine + 1 >= lines.size())
      return fail(numberLine + 1, "missing: the file lists " + std::to_string(i) + " of its " +
                                      std::to_string(count) + " conferences");
    unsigned long number = 0;
    if (!Number(lines[numberLine], 0xFFFF, number))
      return fail(numberLine + 1, "the conference number \"" + std::string(lines[numberLine]) + "\" is not a number");
    board.Conferences.push_back({static_cast<uint16_t>(number), std::string(Trim(lines[numberLine + 1]))});
  }
  return board;
}

namespace {
// The member goes to a pipe, not to the disk. A packet named "-a.QWK" is passed as "./-a.QWK",
// since unzip would take it for options.
TResultOf<std::string> ControlFromPacket(const std::string& Packet) {
  const std::string unzip = FindProgram(qwk_tools::UnzipProgram);
  if (unzip.empty())
    return TResult::Fail(std::string(qwk_tools::UnzipProgram) + " was not found along PATH; it is needed to read " +
                         Packet);
  TToolOutput output;
  // -p: the member's bytes to standard output; -C: its name in any case.
  const std::string arg = Packet[0] == '-' ? "./" + Packet : Packet;
  const int result = RunToolArgs(unzip, {"-pC", arg, "CONTROL.DAT"}, &output);
  // Exit status 11 is how unzip says that no member matched, so it gets its own reason ahead of
  // the general one.
  if (ToolEndKind(result) == 0 && ToolExitCode(result) == 11)
    return TResult::Fail(Packet + " holds no CONTROL.DAT");
  if (result != 0) return TResult::Fail(Packet + ": " + DescribeToolResult(qwk_tools::UnzipProgram, result, output));
  // Output that reaches the limit may have been cut off, so it is refused rather than parsed in
  // part.
  if (output.Stdout.size() >= TToolOutput::MaxKept)
    return TResult::Fail(Packet + ": its CONTROL.DAT is larger than " + std::to_string(TToolOutput::MaxKept) +
                         " bytes");
  return output.Stdout;
}

TResultOf<std::string> ControlFile(const std::string& Name) {
  struct stat st;
  if (stat(Name.c_str(), &st) != 0) return TResult::Errno("cannot read " + Name, errno);
  // Checked before the read, because opening a FIFO could wait forever.
  if (!S_ISREG(st.st_mode)) return TResult::Fail(Name + " is not a regular file");
  if (static_cast<size_t>(st.st_size) > MaxControlSize) return TResult::Fail(Name + " is too large to be a CONTROL.DAT");
  std::string bytes;
  if (!ReadWholeFile(Name, &bytes)) return TResult::Errno("cannot read " + Name, errno);
  return bytes;
}
}  // namespace

namespace {
std::string BoardPacket;

bool IsQwkPacket(const std::string& Name) {
  return Name.size() >= 4 && EqualNoCase(std::string_view(Name).substr(Name.size() - 4), ".QWK");
}
}  // namespace

void SetBoardPacket(std::string Path) { BoardPacket = std::move(Path); }

TResultOf<TBoardControl> ReadBoardControl(const std::string& Dir, std::string_view Stem) {
  const std::string prefix = Dir.empty() ? std::string() : Dir + "/";
  TResultOf<std::string> text = TResult::Fail("");
  std::string source, shown;  // the file read, and its name in Source
  // A named packet rules out the other sources: when it is missing the call fails and does not
  // fall back to Dir.
  if (!BoardPacket.empty()) {
    auto named = FindEntry(BoardPacket);
    if (!named) return TResult::Fail(BoardPacket + ": no such file");
    source = *named;
    // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole name is kept.
    shown = source.substr(source.find_last_of('/') + 1);
    text = IsQwkPacket(source) ? ControlFromPacket(source) : ControlFile(source);
  } else if (auto packet = FindEntry(prefix + std::string(Stem) + ".QWK")) {
    source = *packet;
    shown = source.substr(prefix.size());
    text = ControlFromPacket(source);
  } else if (auto file = FindEntry(prefix + "CONTROL.DAT")) {
    source = *file;
    shown = source.substr(prefix.size());
    text = ControlFile(source);
  } else {
    return TBoardControl{};
  }
  if (!text) return TResult::Fail(text.Reason());
  auto board = ParseControlDat(*text);
  if (!board) return TResult::Fail(source + ": " + board.Reason());
  (*board).Source = shown;
  return board;
}

std::string ConferenceWithName(const TBoardControl& Board, unsigned Number) {
  const TBoardConference* c = Board.Find(Number);
  return c && !c->Name.empty() ? std::to_string(Number) + " " + c->Name : std::to_string(Number);
}
