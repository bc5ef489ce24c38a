// The text scanning primitives, which live in the core (the listing scan needs them without
// the editor); named here for the listing parser.
#pragma once

#include "core/scan.h"
