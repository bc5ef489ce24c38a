// TSendOptions, the plain record of the core, where the "Where to send Message" dialog uses it.
#pragma once

#include "core/send_options.h"
