// The six conference details of a listing, as the parser stores them, the details dialog
// edits its first five fields and the upload message writes them, in this order.
#pragma once

#include "base/pstring.h"

struct TConferenceDetails {
  PString<4> ConfNo;
  PString<12> ShortName;
  PString<30> ConfName;
  PString<25> Moderator;
  PString<25> ModeratorBBS;
  PString<12> EntryDate;
};

static_assert(sizeof(TConferenceDetails) == 5 + 13 + 31 + 26 + 26 + 13,
              "the record mirrors the details dialog's data byte for byte");
