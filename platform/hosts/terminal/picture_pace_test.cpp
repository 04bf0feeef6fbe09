#include "platform/hosts/terminal/picture_pace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each picture's time from its sending to the answer after it, in ms.
TEST(PicturePace, TooSlowWhereTheLastFewPicturesTookOverATenthOfASecond) {
  const struct {
    std::vector<int64_t> tookMs;
    bool tooSlow;
  } cases[] = {
      {{}, false},
      {{500, 500, 500}, false},  // too few to tell
      {{100, 100, 100, 100}, false},
      {{100, 100, 100, 101}, true},
      {{10, 10, 10, 400}, true},  // one picture that took long pulls the mean up
      {{900, 900, 900, 900, 20, 20, 20, 20}, false},  // the link got faster
      {{20, 20, 20, 20, 150, 150, 150, 150}, true},
  };
  for (const auto& c : cases) {
    PicturePace pace;
    int64_t sentUs = 1'000'000;
    for (const int64_t ms : c.tookMs) {
      pace.Answered(sentUs, sentUs + ms * 1000);
      sentUs += ms * 1000 + 5000;
    }
    EXPECT_EQ(pace.TooSlow(), c.tooSlow) << testing::PrintToString(c.tookMs);
  }
}

}  // namespace
