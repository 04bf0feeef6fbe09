#include "platform/hosts/door/byte_budget.h"

#include <gtest/gtest.h>

namespace {

// Frames as fast as they may go, at a frame rate that would carry more: the
// bytes of any second stay within the rate (and the time saved up once).
TEST(ByteBudget, FramesAsFastAsAllowedStayWithinTheRate) {
  for (const size_t frameBytes : {size_t(100), size_t(500), size_t(2000), size_t(30'000)}) {
    SCOPED_TRACE(frameBytes);
    ByteBudget budget;
    int64_t now = 1'000'000'000;
    size_t sent = 0;
    const int64_t start = now;
    while (now < start + 10'000'000) {
      if (now >= budget.ReadyUs()) {
        budget.Spent(frameBytes, now);
        sent += frameBytes;
      }
      now += 14'286;  // the program's 70 frames a second
    }
    constexpr size_t kRate = size_t(ByteBudget::kBytesPerSecond);
    const size_t saved = kRate * size_t(ByteBudget::kMostSavedUs) / 1'000'000;
    EXPECT_LE(sent, kRate * 10 + saved + frameBytes) << "ten seconds' bytes, the time saved up and one frame";
    if (frameBytes * 70 > kRate) {
      EXPECT_GE(sent, kRate * 8) << "the rate is used, not wasted";
    }
  }
}

// A link quiet for a while sends the next page at once, and only a moment
// is saved up: a second of silence does not let a second's bytes through
// at once.
TEST(ByteBudget, AQuietLinkSendsAtOnceAndSavesLittle) {
  ByteBudget budget;
  budget.Spent(7000, 0);
  EXPECT_EQ(budget.ReadyUs(), 500'000) << "half a second's bytes";
  const int64_t later = 5'000'000;
  EXPECT_LE(budget.ReadyUs(), later);
  budget.Spent(1400, later);
  EXPECT_EQ(budget.ReadyUs(), later) << "the time saved up pays for it";
  budget.Spent(1400, later);
  EXPECT_EQ(budget.ReadyUs(), later + 100'000);
}

}  // namespace
