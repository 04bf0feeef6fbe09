#include "platform/dos/dos_clock.h"

#include "platform/machine/machine.h"

DosDate GetDate() {
  const TimeOfDay now = machine.ReadTimeOfDay();
  return {now.year, now.month, now.day, now.dayOfWeek};
}

DosTime GetTime() {
  const TimeOfDay now = machine.ReadTimeOfDay();
  return {now.hour, now.minute, now.second, now.hundredths};
}

uint32_t PackDateTime(const DateTime& t) {
  return uint32_t(t.year - 1980) << 25 | uint32_t(t.month & 0x0F) << 21 | uint32_t(t.day & 0x1F) << 16 |
         uint32_t(t.hour & 0x1F) << 11 | uint32_t(t.minute & 0x3F) << 5 | uint32_t((t.second / 2) & 0x1F);
}

DateTime UnpackDateTime(uint32_t stamp) {
  return {uint16_t((stamp >> 25) + 1980), uint16_t(stamp >> 21 & 0x0F), uint16_t(stamp >> 16 & 0x1F),
          uint16_t(stamp >> 11 & 0x1F),   uint16_t(stamp >> 5 & 0x3F),  uint16_t((stamp & 0x1F) * 2)};
}
