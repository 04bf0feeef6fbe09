// The clocks a host for a person reads: monotonic time and local civil time.
#pragma once

#include <cstdint>

// Monotonic time in microseconds.
int64_t MonotonicUs();
// Local civil time, in microseconds since 1970-01-01 00:00 local time.
int64_t LocalCivilUs();
