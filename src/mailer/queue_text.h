// The queue window's text: a line per queued message with what the board will see (its
// conference, public or private, date and time, subject, size) and the listing it carries;
// the detail line of the focused message; and a message as the board's reader shows it,
// header fields above the text.
#pragma once

#include <string>
#include <string_view>

#include "qwk/archive/control_dat.h"
#include "qwk/queue/queue_view.h"

// The width of the number column: three, or as many digits as Count has.
size_t QueueNumberWidth(size_t Count);
// One line of the list for an entry, at most Width characters; Count is the number of
// entries (for the number column).
std::string QueueLine(const TQueueEntry& Entry, const TBoardControl& Board, size_t Count, int Width);
// The column heads above the lines.
std::string QueueHeading(size_t Count, int Width);
// "To: ...  From: ...  Subject: ...": the addressing of the focused entry, at most Width.
std::string QueueDetail(const TQueueEntry& Entry, int Width);
// A message's text as lines for the viewer (the QWK line ends become LF).
std::string MessageTextLines(std::string_view Body);
// The header fields as a reader shows them (number, date and time, public or private,
// From, To, Subject, conference with the board's name), a rule, then the text.
std::string MessageReadText(const TQueueEntry& Entry, const TBoardControl& Board, size_t Count,
                            const std::string& Source);
// The listing's conference number and short name from an upload's tag lines ("123 GARDEN");
// empty for a message that is no tagged upload.
std::string ListedConferenceAndName(const TQueuedMessage& Message);
