// The settings of the core (default QWK name, telephone numbers), where the mailer uses them.
#pragma once

#include "core/settings.h"
