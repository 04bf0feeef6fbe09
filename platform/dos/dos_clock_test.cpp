#include "platform/dos/dos_clock.h"

#include <gtest/gtest.h>

#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"

namespace {

constexpr int64_t kSecond = 1'000'000;

TEST(DosClock, DateAndTimeFollowTheHostClockInTimerTicks) {
  HeadlessHost host;  // Wednesday 5 January 1994, 12:00:00
  host.timeLimitUs = 24 * 3600 * kSecond;
  machine.Boot(host);
  DosDate date = GetDate();
  EXPECT_EQ(date.year, 1994);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 5);
  EXPECT_EQ(date.dayOfWeek, 3);
  DosTime time = GetTime();
  EXPECT_EQ(time.hour, 12);
  EXPECT_EQ(time.minute, 0);
  EXPECT_EQ(time.second, 0);
  machine.Delay(1234);
  time = GetTime();
  EXPECT_EQ(time.second, 1);
  // Hundredths come from the 18.2 Hz timer: the last tick was at 1.208 s.
  EXPECT_EQ(time.hundredths, 20);
  machine.Delay(12 * 3600 * 1000);
  date = GetDate();
  time = GetTime();
  EXPECT_EQ(date.day, 6);
  EXPECT_EQ(date.dayOfWeek, 4);
  EXPECT_EQ(time.hour, 0);
}

TEST(DosClock, TheTimeOfDayStandsStillWhileTheTimerIsMasked) {
  HeadlessHost host;
  machine.Boot(host);
  machine.PortOut(0x21, 0x01);
  machine.Delay(5000);
  EXPECT_EQ(GetTime().second, 0);
  machine.PortOut(0x21, 0x00);
  machine.Delay(2100);
  EXPECT_EQ(GetTime().second, 2);
  EXPECT_EQ(host.NowUs() / 100'000, 71);
}

TEST(DosClock, PackedStampsKeepEvenSeconds) {
  const struct {
    DateTime in;
    uint32_t packed;
    DateTime out;
  } cases[] = {
      {{1980, 1, 1, 0, 0, 0}, 0x00210000, {1980, 1, 1, 0, 0, 0}},
      {{1994, 1, 5, 12, 30, 59}, 0x1C2563DD, {1994, 1, 5, 12, 30, 58}},
      {{2107, 12, 31, 23, 59, 58}, 0xFF9FBF7D, {2107, 12, 31, 23, 59, 58}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PackDateTime(c.in), c.packed);
    const DateTime back = UnpackDateTime(c.packed);
    EXPECT_EQ(back.year, c.out.year);
    EXPECT_EQ(back.month, c.out.month);
    EXPECT_EQ(back.day, c.out.day);
    EXPECT_EQ(back.hour, c.out.hour);
    EXPECT_EQ(back.minute, c.out.minute);
    EXPECT_EQ(back.second, c.out.second);
  }
}

}  // namespace
