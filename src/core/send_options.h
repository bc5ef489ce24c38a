// The data record of the "Where to send Message" dialog: one field per data-carrying
// control, in insertion order, nothing between them (input lines as length-prefixed
// strings, clusters as 16-bit words).
#pragma once

#include <cstdint>

#include "base/pstring.h"

struct TSendOptions {
  uint16_t SendWhere = 0;  // 0 directly to QUENDRAVIK, 1 through the home board
  PString<20> HomeBBS;
  PString<12> Telephone;
  PString<25> UserID;
  PString<8> QwkName;
  PString<4> Conference;
  uint16_t PublicMsg = 0;  // bit 0: public message
};

static_assert(sizeof(TSendOptions) == 2 + 21 + 13 + 26 + 9 + 5 + 2,
              "the record mirrors the dialog's data byte for byte");
