// The 0xE3 checks of the core, where the mailer and the Write-packet command use them.
#pragma once

#include "core/text_check.h"
