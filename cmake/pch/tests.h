// The precompiled header of the test programs: the system's (cmake/pch/platform.h) and GoogleTest
// with the harness nearly every test includes. As there, no source includes it.
#pragma once

#include "cmake/pch/platform.h"

#include <gtest/gtest.h>

#include "platform/vcl/TestHarness.h"
#include "tests/common/qtprinters.h"
#include "tests/common/testenv.h"
