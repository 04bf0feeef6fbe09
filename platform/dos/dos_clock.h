// DOS date and time, and the packed 32-bit date-time stamp.
#pragma once

#include <cstdint>

struct DosDate {
  uint16_t year, month, day, dayOfWeek;  // month 1..12, dayOfWeek 0 = Sunday
};
struct DosTime {
  uint16_t hour, minute, second, hundredths;
};

DosDate GetDate();
DosTime GetTime();

// The fields of a packed stamp.
struct DateTime {
  uint16_t year, month, day, hour, minute, second;
};

// Bits 25-31 year - 1980, 21-24 month, 16-20 day, 11-15 hour, 5-10 minute,
// 0-4 second / 2.
uint32_t PackDateTime(const DateTime& dateTime);
DateTime UnpackDateTime(uint32_t stamp);
