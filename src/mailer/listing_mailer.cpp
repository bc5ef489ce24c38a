#include "mailer/listing_mailer.h"

TListingMailer ListingMailer;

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
