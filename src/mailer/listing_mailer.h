#pragma once

#include "mailer/conference_details.h"
#include "tui/pstring.h"

class TListingMailer {
 public:
  TConferenceDetails Details;

  void SetDetails(const PString<255>& ConfNo, const PString<255>& ShortName,
                  const PString<255>& ConfName, const PString<255>& Moderator,
                  const PString<255>& ModeratorBBS, const PString<255>& EntryDate);
};

extern TListingMailer ListingMailer;
