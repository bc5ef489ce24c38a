// A running application on the memory driver for the control tests.
#pragma once

#include "app_fixture.h"

struct ControlsTest : AppFixture<> {};
