#include <gtest/gtest.h>

#include "app/bar_speed.h"

TEST(Smoke, Builds) { EXPECT_EQ(ParseBarSpeed("5").value, 5); }
