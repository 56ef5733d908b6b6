#include <gtest/gtest.h>

#include "kit/kit.h"

// Before the kit starts, colour values are 0, which is black on the 16-bit screen.
TEST(KitColour, ZeroBeforeInitialisation) { EXPECT_EQ(MakeColorValue(255, 255, 255), 0u); }
