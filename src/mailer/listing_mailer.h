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
#include "mailer/queued_upload.h"
#include "mailer/remembered_settings.h"

// What BuildBody puts at the start of the message; null until EditDetails sets it to
// UploadHeader.
extern const char* HeaderLine;

class TListingMailer : public TPacketMailer {
 public:
  TConferenceDetails Details;

  // The packet mailer's Init, then the built-in addressing and blank details.
  void Init();

  // The user id the details give: the moderator, else (a listing that names none) the
  // remembered one. EditDetails and the command line's send take it so.
  void TakeUserFromDetails();
  // The user id that Details would give, changing nothing.
  PString<25> UserFromDetails(const TConferenceDetails& Of) const;

  // Remembered addressing (remember_addressing.cpp). The settings file in use, empty
  // while nothing is remembered (tests, or no home directory).
  std::string SettingsName;
  // Starts remembering in Name: the addressing it holds replaces the built-in one. Damaged:
  // Why says what is wrong; the file is ignored (and rewritten at the next confirmation).
  // Loaded: Why is empty or a notice of keys given twice (see ReadSettingsFile).
  TSettingsLoad UseSettingsFile(const std::string& Name, std::string& Why);
  // Keeps the confirmed addressing (the user id only when the listing named no
  // moderator). False with the reason; the send goes on all the same.
  bool RememberAddressing(std::string& Why);
  // The settings as read (empty when missing or damaged).
  const TSettingsFile& SettingsFile() const { return Settings; }
  // The details and the addressing; confirmed addressing is remembered (a failure to keep
  // it is told in a warning, and the send goes on).
  bool Ask(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) override;

  // "Conference Details" on the first five details; then the moderator becomes the user
  // id and HeaderLine is set, whatever the dialog's result.
  uint16_t EditDetails() override;
  uint16_t BuildBody(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2,
                     char* Body) override;
  virtual TDialog* MakeDetailsDialog();
  // The details and the home board's name and number go into the text too.
  std::string TextProblem(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) override;

  // Stores each value in the field of that name, cut to the field's capacity.
  void SetDetails(const PString<255>& ConfNo, const PString<255>& ShortName,
                  const PString<255>& ConfName, const PString<255>& Moderator,
                  const PString<255>& ModeratorBBS, const PString<255>& EntryDate);
  // The details as the listing scan picked them out, through the six-value SetDetails.
  void SetDetails(const TConferenceDetails& Scanned);

  // Appends the field's characters (up to a zero byte) and CR LF to the zero-terminated
  // text in Body.
  static void AppendField(char* Body, std::string_view Field);

  // Set while F9 runs in a window opened from a queued message: that message is the one to
  // replace, without the question. After a replacement it names the new message.
  TQueuedListing* ReplaceOnly = nullptr;

 private:
  TSettingsFile Settings;
  PString<25> RememberedUser;  // empty: none
  bool SettingsDamaged = false;  // kept aside before the first write
};

extern TListingMailer ListingMailer;
