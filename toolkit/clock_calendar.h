// The time and date texts, drawn in place on request, and elapsed time in
// whole seconds between packed date-time stamps.
#pragma once

#include <cstdint>

#include "platform/dos/dos_clock.h"

// Builds toolkit.timeText from the clock in the given format letter (M, m, n,
// or N and any other letter); when col is not 0, also draws it at (col, row)
// in the attribute found there, with a blinking colon while blinking is on.
void FormatTime(int col, int row, char format);
// Builds toolkit.dateText and toolkit.dayOfWeek from the date in the given
// format letter (D, d, W, w long; anything else numeric); when col is not 0,
// also writes it at (col, row) in the attribute found there.
void FormatDate(int col, int row, char format);
// The packed stamp of the present date and time.
uint32_t StampNow();
// The Julian day number of the record's date; its time fields are ignored.
int32_t DayNumber(const DateTime& record);
// Whole seconds from the moment in stamp to now; negative for a stamp in the future.
int32_t SecondsSince(uint32_t stamp);
