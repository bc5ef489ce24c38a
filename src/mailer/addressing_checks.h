// What the fields of "Where to send Message" accept, for values that come from elsewhere (the
// settings file, the command line): the same rules as the dialog's validators.
#pragma once

#include <string_view>

// A telephone number of the form ### ###-####.
bool IsTelephoneNumber(std::string_view Text);
// A conference number from 1 to 9000, digits only: the core's rule, IsConferenceNumber.
bool IsBoardConference(std::string_view Text);
