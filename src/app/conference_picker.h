// The drop-down list of the board's conferences beside "Where to send Message"'s conference
// field: Down in the field or a click on the arrow opens it; Enter or a double click puts the
// number picked into the field.
#pragma once

#include "mailer/board_conferences.h"

// Installs it as the mailer's ConferencePickerMaker.
void UseConferencePicker();
