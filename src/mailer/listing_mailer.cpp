#include "mailer/listing_mailer.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "mailer/listing_details.h"
#include "mailer/settings.h"
#include "mailer/text_check.h"
#include "qwk/qwk_text.h"
#include "tui/program.h"

TListingMailer ListingMailer;

const char UploadHeader[] = "#DBMAIL#KORMAIL# Upload to KORLA Conf List Database";
const char* HeaderLine = nullptr;

namespace {
constexpr char LineEnd[] = "\r\n";
constexpr unsigned PadBlanks = 127;
constexpr char BlankChars[] = "                              ";  // 30
std::string_view Blanks(size_t n) { return std::string_view(BlankChars, n); }

// The most BuildBody writes beyond the two blocks: the header and the tags, the six fields
// at full capacity with their line ends, the "Posted" line with the largest home board and
// telephone, the pad and the terminator.
constexpr size_t MaxBodyOverhead =
    (sizeof UploadHeader - 1) + 8 + 5 +
    (4 + 12 + 30 + 25 + 25 + 12) + 6 * 2 +
    6 + 2 + 7 + 2 +
    7 + 20 + 1 + 12 + 8 + 2 +
    PadBlanks + 1;
static_assert(MaxBodyOverhead == 379);
// ToQwkText may need two more bytes behind the text.
static_assert(MaxBodyOverhead + 2 <= BodyBlockOverhead, "the body block must hold every body");

// Appends at most Max characters of S, fewer at a zero byte, to the zero-terminated Body.
void Append(char* Body, const char* S, size_t Max) {
  char* end = Body + std::strlen(Body);
  size_t n = strnlen(S, Max);
  std::memcpy(end, S, n);
  end[n] = '\0';
}
void Append(char* Body, const char* S) { Append(Body, S, std::strlen(S)); }
template <unsigned N>
void Append(char* Body, const PString<N>& S) { Append(Body, S.Chars, S.Len); }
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
  char board[26];
  std::snprintf(board, sizeof board, "ZRK%.*s", 22, BlankChars);
  Details.ModeratorBBS = board;
  Details.EntryDate = Blanks(12);
}

uint16_t TListingMailer::EditDetails() {
  uint16_t command = Application->ExecuteDialog(MakeDetailsDialog(), &Details);
  SendOptions.UserID = Details.Moderator;
  if (RTrimLength(Details.Moderator) == 0 && !RememberedUser.Empty()) SendOptions.UserID = RememberedUser;
  HeaderLine = UploadHeader;
  return command;
}

std::string TListingMailer::TextProblem(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2) {
  // Named as the dialogs label them; the entry date comes from the listing alone.
  const std::pair<const char*, std::string_view> fields[] = {
      {"Conf. No", Details.ConfNo.View()},          {"Short Name", Details.ShortName.View()},
      {"Conference Name", Details.ConfName.View()}, {"Moderator", Details.Moderator.View()},
      {"Moderator's BBS", Details.ModeratorBBS.View()}, {"Entry Date", Details.EntryDate.View()},
      {"Home BBS", SendOptions.HomeBBS.View()},     {"BBS Telephone", SendOptions.Telephone.View()},
  };
  for (const auto& [name, value] : fields)
    if (value.find(QwkLineEndByte) != std::string_view::npos) return LineEndInFieldMessage(name);
  return TPacketMailer::TextProblem(Text1, Len1, Text2, Len2);
}

void TListingMailer::AppendField(char* Body, std::string_view Field) {
  Append(Body, Field.data(), Field.size());
  Append(Body, LineEnd);
}

uint16_t TListingMailer::BuildBody(const char* Text1, uint16_t Len1, const char* Text2, uint16_t Len2,
                                   char* Body) {
  Body[0] = '\0';
  if (HeaderLine) Append(Body, HeaderLine);
  Append(Body, "#DBC#1.0");
  Append(Body, "#APC#");
  AppendField(Body, Details.ConfNo.View());
  AppendField(Body, Details.ShortName.View());
  AppendField(Body, Details.ConfName.View());
  AppendField(Body, Details.Moderator.View());
  AppendField(Body, Details.ModeratorBBS.View());
  AppendField(Body, Details.EntryDate.View());
  Append(Body, "#TEXT#");
  Append(Body, LineEnd);
  if (Len1 != 0) Append(Body, Text1, Len1);
  if (Len2 != 0) Append(Body, Text2, Len2);
  Append(Body, "#DBEND#");
  Append(Body, LineEnd);
  Append(Body, "Posted ");
  Append(Body, SendOptions.HomeBBS);
  Append(Body, "@");
  Append(Body, SendOptions.Telephone);
  Append(Body, "#DBPOST#");
  Append(Body, LineEnd);
  ToQwkText(Body);
  const size_t length = std::strlen(Body);
  std::memset(Body + length, ' ', PadBlanks);
  Body[length + PadBlanks] = '\0';
  return length > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(length);
}

void TListingMailer::SetDetails(const PString<255>& ConfNo, const PString<255>& ShortName,
                                const PString<255>& ConfName, const PString<255>& Moderator,
                                const PString<255>& ModeratorBBS, const PString<255>& EntryDate) {
  Details.ConfNo = ConfNo;
  Details.ShortName = ShortName;
  Details.ConfName = ConfName;
  Details.Moderator = Moderator;
  Details.ModeratorBBS = ModeratorBBS;
  Details.EntryDate = EntryDate;
}

void SetListingDetails(const PString<255>& ConfNo, const PString<255>& ShortName,
                       const PString<255>& ConfName, const PString<255>& Moderator,
                       const PString<255>& ModeratorBBS, const PString<255>& EntryDate) {
  ListingMailer.SetDetails(ConfNo, ShortName, ConfName, Moderator, ModeratorBBS, EntryDate);
}
