// All validators in one include.
#pragma once

#include "tui/controls/picture_validator.h"
#include "tui/controls/range_validator.h"
#include "tui/controls/validator.h"
