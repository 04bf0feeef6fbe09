#include "platform/hosts/host_clock.h"

#include <time.h>

namespace {

int64_t ClockUs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return int64_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace

int64_t MonotonicUs() { return ClockUs(CLOCK_MONOTONIC); }

int64_t LocalCivilUs() {
  const int64_t now = ClockUs(CLOCK_REALTIME);
  const time_t seconds = time_t(now / 1'000'000);
  tm local{};
  localtime_r(&seconds, &local);
  return now + int64_t(local.tm_gmtoff) * 1'000'000;
}
