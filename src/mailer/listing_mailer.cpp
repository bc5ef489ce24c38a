/*
 * Fills the packet mailer with the listing upload's addressing and details, and passes the
 * checking and building of the text to the core's functions. Init sets the defaults, SetDetails
 * overwrites the details with what the scan found, and EditDetails lets the user change them, then
 * derives the user id and sets HeaderLine. TextProblem and BuildBody read those same members, so
 * they must be up to date before a send.
 */
#include "mailer/listing_mailer.h"

#include <cstdio>

#include "core/listing_body.h"
#include "mailer/listing_details.h"
#include "core/settings.h"
#include "tui/program.h"

TListingMailer ListingMailer;

const char* HeaderLine = nullptr;

namespace {
constexpr char BlankChars[] = "                              ";  // 30
// N must not exceed 30, the length of BlankChars; the view points at static characters and stays
// valid.
std::string_view Blanks(size_t N) { return std::string_view(BlankChars, N); }
}  // namespace

void TListingMailer::Init() {
  TPacketMailer::Init();
  char to[sizeof "QUENDRAVIK @ " + sizeof settings::ListKeeperPhone];
  std::snprintf(to, sizeof to, "QUENDRAVIK @ %s", settings::ListKeeperPhone);
  To = to;
  Subject = "##Korla Conf List Update";
  SendOptions.SendWhere = 0;
  SendOptions.HomeBBS = "ZRK";
  SendOptions.Telephone = settings::HomeBoardPhone;
  SendOptions.QwkName = settings::QwkName;
  SendOptions.Conference = "90";
  SendOptions.PublicMsg = 1;
  SendOptions.UserID = Blanks(25);
  Details.ConfNo = Blanks(4);
  Details.ShortName = Blanks(11);
  Details.ConfName = Blanks(29);
  Details.Moderator = Blanks(25);
  // Three letters, 22 blanks and the closing zero fill exactly 26 bytes.
  char board[26];
  std::snprintf(board, sizeof board, "ZRK%.*s", 22, BlankChars);
  Details.ModeratorBBS = board;
  Details.EntryDate = Blanks(12);
}

uint16_t TListingMailer::EditDetails() {
  uint16_t command = Application->ExecuteDialog(MakeDetailsDialog(), &Details);
  TakeUserFromDetails();
  HeaderLine = UploadHeader;
  return command;
}

void TListingMailer::TakeUserFromDetails() { SendOptions.UserID = UserFromDetails(Details); }

PString<25> TListingMailer::UserFromDetails(const TConferenceDetails& Of) const {
  PString<25> user;
  user = Of.Moderator;
  // Trailing blanks do not count, so the 25 blanks from Init mean no moderator; with nothing
  // remembered either, the blanks stay.
  if (RTrimLength(Of.Moderator) == 0 && !RememberedUser.Empty()) user = RememberedUser;
  return user;
}

std::string TListingMailer::TextProblem(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) {
  return CheckListingText(Details, SendOptions, SpansOf(Text1, Len1, Text2, Len2)).Reason();
}

// The leading :: picks the core's function; without it the call would find this member and
// recurse.
void TListingMailer::AppendField(char* Body, std::string_view Field) { ::AppendField(Body, Field); }

uint16_t TListingMailer::BuildBody(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2,
                                   char* Body) {
  return BuildListingBody(Details, SendOptions, HeaderLine, SpansOf(Text1, Len1, Text2, Len2), Body);
}

void TListingMailer::SetDetails(const PString<255>& ConfNo, const PString<255>& ShortName,
                                const PString<255>& ConfName, const PString<255>& Moderator,
                                const PString<255>& ModeratorBBS, const PString<255>& EntryDate) {
  // The braces fill the record by position, so this order must match the field order of
  // TConferenceDetails.
  Details = {ConfNo, ShortName, ConfName, Moderator, ModeratorBBS, EntryDate};
}

void TListingMailer::SetDetails(const TConferenceDetails& Scanned) {
  SetDetails(Scanned.ConfNo, Scanned.ShortName, Scanned.ConfName, Scanned.Moderator, Scanned.ModeratorBBS,
             Scanned.EntryDate);
}

void SetListingDetails(const TConferenceDetails& Details) { ListingMailer.SetDetails(Details); }
