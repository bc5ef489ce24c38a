// TConferenceDetails, the plain record of the core, where the dialogs and the upload use it.
#pragma once

#include "core/conference_details.h"
