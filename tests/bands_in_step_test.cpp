// The colour bands against hosts that sleep too long: the beam follows the
// program's bus time, and every frame shown is one the program drew whole.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine/machine.h"
#include "tests/support/band_frames.h"
#include "tests/support/screen_at_waits.h"

namespace {

// Wakes lateUs after each deadline, and now and then far later, as a host
// under load does.
class LateHost : public ScreenRecordingHost {
 public:
  LateHost(int64_t lateUs, int64_t stallEvery, int64_t stallUs)
      : lateUs_(lateUs), stallEvery_(stallEvery), stallUs_(stallUs) {}
  void WaitUntil(int64_t deadlineUs, WaitKind kind) override {
    const bool stall = stallEvery_ > 0 && ++waits_ % stallEvery_ == 0;
    ScreenRecordingHost::WaitUntil(deadlineUs + lateUs_ + (stall ? stallUs_ : 0), kind);
  }

 private:
  int64_t lateUs_, stallEvery_, stallUs_;
  int64_t waits_ = 0;
};

// A frame the program drew whole has writes to colour 0 from its first dots
// to its last, never further apart than one pass of the loop (5 us at most),
// or two where the machine holds the loop's read as it meets the retrace (9 us).
int LargestGapInDots(const Frame& frame) {
  constexpr int kFrameDots = kDotsPerLine * kLinesPerFrame;
  int largest = 0, previous = 0;
  for (const DacWrite& write : frame.dacWrites) {
    const int at = write.line * kDotsPerLine + write.dot;
    largest = std::max(largest, at - previous);
    previous = at;
  }
  return std::max(largest, kFrameDots - previous);
}

TEST(BandsInStep, AHostThatOversleepsShowsTheSameFramesAsOneThatWakesOnTime) {
  for (int speed : {0, -1, 7}) {
    LateHost onTime(0, 0, 0), late(57, 0, 0);
    const std::vector<Frame> expected = BandFrames(onTime, speed);
    const std::vector<Frame> seen = BandFrames(late, speed);
    ASSERT_GE(expected.size(), 60u) << speed;
    ASSERT_GE(seen.size(), 60u) << speed;
    for (size_t i = 0; i < 60; ++i) {
      ASSERT_EQ(seen[i].dacWrites, expected[i].dacWrites) << "speed " << speed << ", frame " << i;
      ASSERT_EQ(seen[i].colour0Lines, expected[i].colour0Lines) << "speed " << speed << ", frame " << i;
    }
  }
}

TEST(BandsInStep, AHostFarBehindDropsWholeFramesAndShowsOnlyFramesDrawnWhole) {
  LateHost host(120, 7, 45'000);
  const std::vector<Frame> frames = BandFrames(host, -1);
  ASSERT_GE(frames.size(), 10u);
  EXPECT_LT(frames.size(), 70u) << "frames were dropped";
  constexpr int kWidestGapDots = 9 * kDotsPerLine * 1000 / 31778 + 1;
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_LE(LargestGapInDots(frames[i]), kWidestGapDots) << "frame " << i;
  }
}

TEST(BandsInStep, StillSpeedsGiveTheSameFrameEveryFrameAndTheOthersMove) {
  for (int speed : {0, 896, -896, -1, 1, 7}) {
    LateHost host(57, 0, 0);
    const std::vector<Frame> frames = BandFrames(host, speed);
    ASSERT_GE(frames.size(), 60u) << speed;
    const bool still = speed == 0 || speed == 896 || speed == -896;
    for (size_t i = 2; i + 1 < 60; ++i) {
      if (still) {
        ASSERT_EQ(frames[i + 1].dacWrites, frames[i].dacWrites) << "speed " << speed << ", frame " << i;
      } else {
        ASSERT_NE(frames[i + 1].colour0Lines, frames[i].colour0Lines) << "speed " << speed << ", frame " << i;
      }
    }
  }
}

}  // namespace
