#include "platform/dos/dos_random.h"

#include <gtest/gtest.h>

namespace {

TEST(DosRandom, TheSequenceIsFixedByTheSeed) {
  randomSeed = 0;
  EXPECT_EQ(RandomBelow(60), 0);  // seed 1
  EXPECT_EQ(randomSeed, 1u);
  EXPECT_EQ(RandomBelow(60), 1);  // seed 134775814
  EXPECT_EQ(randomSeed, 134775814u);
  randomSeed = 0xFFFFFFFF;
  EXPECT_EQ(RandomBelow(10), 9);  // seed 0xF7F7BFFC: 0.97 of 10
  randomSeed = 12345;
  for (int i = 0; i < 1000; ++i) EXPECT_LT(RandomBelow(21), 21);
  EXPECT_EQ(RandomBelow(0), 0);
}

}  // namespace
