/*
 * Lays out queued messages as text: rows of a list, the heading above them, a detail line and a
 * reading view. Rows and heading go through the same Line, so their columns meet only if the
 * caller passes the same Count and Width to both. In rows and detail line, text from the message
 * goes through PrintableText before it is cut to width.
 */
#include "mailer/queue_text.h"

#include <algorithm>

#include "mailer/queued_upload.h"
#include "qwk/record/message_fields.h"

namespace {
std::string Column(std::string S, size_t Width, bool Right = false) {
  // Cutting comes first: the subtraction below is unsigned and would wrap round for a longer S.
  if (S.size() > Width) S.resize(Width);
  const std::string pad(Width - S.size(), ' ');
  return Right ? pad + S : S + pad;
}

// The fixed columns beside the number: listing, board conference, public, date and time;
// the subject takes what is left before the size and the packet mark.
constexpr size_t ListedW = 12, BoardW = 14, PublicW = 3, DateW = 14, SizeW = 6, PackedW = 3, MinSubjectW = 4;

std::string Line(size_t NumberW, const std::string& Number, const std::string& Listed, const std::string& Board,
                 const std::string& Public, const std::string& Date, const std::string& Subject,
                 const std::string& Size, const std::string& Packed, int Width) {
  // Each 1 is a blank between columns, two of them around the subject. With a number column of 3
  // this comes to 62, so a Width of 80 leaves 18 for the subject.
  const size_t fixed = NumberW + 1 + ListedW + 1 + BoardW + 1 + PublicW + 1 + DateW + 1 + 1 + SizeW + 1 + PackedW;
  const size_t subjectW =
      Width > static_cast<int>(fixed + MinSubjectW) ? static_cast<size_t>(Width) - fixed : MinSubjectW;
  std::string s = Column(Number, NumberW, true) + " " + Column(Listed, ListedW) + " " + Column(Board, BoardW) + " " +
                  Column(Public, PublicW) + " " + Column(Date, DateW) + " " + Column(Subject, subjectW) + " " +
                  Column(Size, SizeW, true) + " " + Column(Packed, PackedW);
  // Below 66 columns (62 and the smallest subject) the line is longer than Width and loses its
  // right end, the packet mark first. A negative Width gives an empty line.
  if (static_cast<int>(s.size()) > Width) s.resize(static_cast<size_t>(std::max(0, Width)));
  return s;
}

// The line of an upload's text behind its tag line: the listing's short name.
std::string ListedShortName(const TQueuedMessage& Message) {
  std::string_view body = Message.Body();
  size_t from = 0;
  // Called only to move from past the tag line; the next call then returns the line behind it.
  QwkLine(body, from);
  return std::string(TrimBlanks(QwkLine(body, from)));
}
}  // namespace

size_t QueueNumberWidth(size_t Count) { return std::max<size_t>(3, std::to_string(Count).size()); }

std::string ListedConferenceAndName(const TQueuedMessage& Message) {
  const std::string conf = ListedConference(Message);
  // Must come before the name is read: in a message without the tag, the second line is ordinary
  // text and no short name.
  if (conf.empty()) return {};
  const std::string name = ListedShortName(Message);
  return name.empty() ? conf : conf + " " + name;
}

std::string QueueLine(const TQueueEntry& Entry, const TBoardControl& Board, size_t Count, int Width) {
  const TQueuedMessage& m = Entry.Message;
  return Line(QueueNumberWidth(Count), std::to_string(m.Number), PrintableText(ListedConferenceAndName(m)),
              PrintableText(ConferenceWithName(Board, m.Conference())), IsPrivateMessage(m) ? "prv" : "pub",
              PrintableText(MessageDateTime(m)), PrintableText(m.Subject()), std::to_string(m.Body().size()),
              Entry.InPacket ? "yes" : "no", Width);
}

std::string QueueHeading(size_t Count, int Width) {
  return Line(QueueNumberWidth(Count), "#", "Listing", "Board conf", "Pub", "Date", "Subject", "Bytes", "Pkt", Width);
}

std::string QueueDetail(const TQueueEntry& Entry, int Width) {
  const TQueuedMessage& m = Entry.Message;
  std::string s = "To: " + PrintableText(m.To()) + "  From: " + PrintableText(m.From()) +
                  "  Subject: " + PrintableText(m.Subject());
  // The subject stands last, so a narrow window cuts it before the names.
  if (static_cast<int>(s.size()) > Width) s.resize(static_cast<size_t>(std::max(0, Width)));
  return s;
}

std::string MessageTextLines(std::string_view Body) {
  std::string out;
  size_t from = 0;
  // The last line gets its LF even when the body does not end with a line end; an empty body gives
  // an empty string.
  while (from < Body.size()) {
    out += QwkLine(Body, from);
    out += '\n';
  }
  return out;
}

std::string MessageReadText(const TQueueEntry& Entry, const TBoardControl& Board, size_t Count,
                            const std::string& Source) {
  const TQueuedMessage& m = Entry.Message;
  std::string conf = ConferenceWithName(Board, m.Conference());
  // Known() is asked first: without the board's own list, a conference that is not found says
  // nothing about the board.
  if (Board.Known() && !Board.Find(m.Conference())) conf += " (not one of " + PrintableText(Board.Source) + "'s)";
  std::string t = " Msg#: " + std::to_string(m.Number) + " of " + std::to_string(Count) + " in " + Source +
                  (Entry.InPacket ? "" : " (not yet in the packet)") + "\n";
  t += " Date: " + PrintableText(MessageDateTime(m)) + "  " + std::string(PublicText(m)) + "\n";
  t += " From: " + PrintableText(m.From()) + "\n";
  t += "   To: " + PrintableText(m.To()) + "\n";
  t += " Subj: " + PrintableText(m.Subject()) + "\n";
  t += " Conf: " + PrintableText(conf) + "\n";
  t += std::string(79, '-') + "\n";
  return t + MessageTextLines(m.Body());
}
