// TListingMailer: the packet mailer for the one message the program sends, the upload of a
// conference listing to the list keeper's board. It holds the six conference details the
// parser picked out, lets the user confirm them, and builds the tagged upload message (with
// the core's BuildListingBody).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/pstring.h"
#include "core/listing_body.h"
#include "mailer/conference_details.h"
#include "mailer/packet_mailer.h"

// What BuildBody puts at the start of the message; null until EditDetails sets it to
// UploadHeader.
extern const char* HeaderLine;

class TListingMailer : public TPacketMailer {
 public:
  TConferenceDetails Details;

  // The packet mailer's Init, then the built-in addressing and blank details.
  void Init();

  // "Conference Details" on the first five details; then the moderator becomes the user
  // id and HeaderLine is set, whatever the dialog's result.
  uint16_t EditDetails() override;
  uint16_t BuildBody(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2,
                     char* Body) override;
  virtual TDialog* MakeDetailsDialog();
  // The details and the home board's name and number go into the text too.
  std::string TextProblem(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) override;

  void SetDetails(const PString<255>& ConfNo, const PString<255>& ShortName,
                  const PString<255>& ConfName, const PString<255>& Moderator,
                  const PString<255>& ModeratorBBS, const PString<255>& EntryDate);
  // The details as the listing scan picked them out.
  void SetDetails(const TConferenceDetails& Scanned);

  // Appends the field's characters (up to a zero byte) and CR LF to the zero-terminated
  // text in Body.
  static void AppendField(char* Body, std::string_view Field);
};

extern TListingMailer ListingMailer;
