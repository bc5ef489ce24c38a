// What Listing / Preview Qwk shows: the fields the parser read, the addressing as it stands,
// warnings, and the message body exactly as it would be written (its QWK line ends shown as
// line breaks).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mailer/conference_details.h"
#include "mailer/send_options.h"

// Readers such as MultiMail wrap a line longer than this again at 80 columns.
inline constexpr unsigned PreviewLineLimit = 79;

// A line of the body longer than PreviewLineLimit: its number in the message text (from 1)
// and its width (tabs to the next multiple of 8).
struct TLongLine {
  unsigned Line = 0;
  unsigned Columns = 0;
};
std::vector<TLongLine> LongLines(std::string_view QwkBody);

struct TPreviewInput {
  TConferenceDetails Details;
  TSendOptions Options;
  std::string_view To, Subject;
  std::string From;                    // the user id F9 would write: the moderator, else the remembered one
  std::string QwkBody;                 // as written, without the pad; empty when none was built
  std::vector<std::string> Refusals;   // why F9 would refuse (the message boxes' texts)
  unsigned FirstBodyLine = 1;          // the window's line where the listing's body begins
};

std::string PreviewText(const TPreviewInput& In);
