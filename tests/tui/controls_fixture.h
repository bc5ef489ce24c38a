// A running application on the memory driver for the control tests.
#pragma once

#include "program_fixture.h"

struct ControlsTest : AppFixture<> {};
