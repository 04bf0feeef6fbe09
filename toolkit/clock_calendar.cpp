#include "toolkit/clock_calendar.h"

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "platform/dos/console.h"
#include "toolkit/cursor.h"
#include "toolkit/direct_video.h"
#include "toolkit/settings.h"

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January ", "February ", "March ",     "April ",   "May ",      "June ",
    "July ",    "August ",   "September ", "October ", "November ", "December "};

constexpr std::array<std::string_view, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};

constexpr int32_t kSecondsPerDay = 86400;

// value right-aligned in at least two positions, a one-digit value led by fill.
std::string TwoPositions(int value, char fill) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(text.begin(), fill);
  return text;
}

int32_t SecondsOfDay(int hour, int minute, int second) { return (hour * 60 + minute) * 60 + second; }

// Draws timeText at (col, row) through the console in the colours already on
// screen there; the colon gets the blink bit flipped while blinking is on.
void DrawTime(int col, int row) {
  const uint8_t rememberedShape = toolkit.cursorShape;
  const uint8_t rememberedCol = CursorCol();
  const uint8_t rememberedRow = CursorRow();
  const uint8_t rememberedAttr = textAttr;
  SetCursorShape(kCursorHidden);
  textAttr = AttrAt(col, row);
  PlaceCursor(uint8_t(col), int16_t(row));
  ConsoleWrite(std::string_view(toolkit.timeText).substr(0, 2));
  if (toolkit.blinkEnabled) textAttr = uint8_t(textAttr + 0x80);
  ConsoleWrite(":");
  if (toolkit.blinkEnabled) textAttr = uint8_t(textAttr - 0x80);
  ConsoleWrite(std::string_view(toolkit.timeText).substr(3, 5));
  textAttr = rememberedAttr;
  MoveCursor(rememberedCol, rememberedRow);
  SetCursorShape(rememberedShape);
}

}  // namespace

void FormatTime(int col, int row, char format) {
  const DosTime now = GetTime();
  const bool twelveHour = format != 'M' && format != 'm';
  const std::string_view suffix = now.hour >= 12 ? " pm" : " am";
  int hour = now.hour;
  // Hour 0 stays 0: the clock shows " 0:15 am" after midnight.
  if (twelveHour && hour > 12) hour -= 12;
  const char hourFill = format == 'M' || format == 'n' ? '0' : ' ';
  toolkit.timeText = TwoPositions(hour, hourFill) + ":" + TwoPositions(now.minute, '0');
  if (twelveHour) toolkit.timeText += suffix;
  if (col != 0) DrawTime(col, row);
}

void FormatDate(int col, int row, char format) {
  const DosDate today = GetDate();
  toolkit.dayOfWeek = today.dayOfWeek;
  if (format == 'D' || format == 'd' || format == 'W' || format == 'w') {
    toolkit.dateText = std::string(kMonthNames[today.month - 1]) + TwoPositions(today.day, ' ') + ", " +
                       std::to_string(today.year);
    if (format == 'D' || format == 'd') {
      toolkit.dateText = std::string(kWeekdayNames[today.dayOfWeek]) + " " + toolkit.dateText;
    }
  } else {
    const int shortYear = today.year >= 2000 ? today.year - 2000 : today.year - 1900;
    toolkit.dateText = TwoPositions(today.month, '0') + "-" + TwoPositions(today.day, '0') + "-" +
                       TwoPositions(shortYear, '0');
  }
  if (col != 0) WriteAt(col, row, AttrAt(col, row), toolkit.dateText);
}

uint32_t StampNow() {
  const DosDate today = GetDate();
  const DosTime now = GetTime();
  return PackDateTime({today.year, today.month, today.day, now.hour, now.minute, now.second});
}

// Fliegel and Van Flandern; C++ division truncates toward zero as the
// algorithm requires.
int32_t DayNumber(const DateTime& record) {
  const int32_t year = record.year, month = record.month, day = record.day;
  const int32_t shift = (month - 14) / 12;
  const int32_t centuryTerm = (3 * ((year + 4900 + shift) / 100)) / 4;
  const int32_t monthTerm = (367 * (month - 2 - 12 * shift)) / 12;
  const int32_t yearTerm = (1461 * (year + 4800 + shift)) / 4;
  return day - 32075 + yearTerm + monthTerm - centuryTerm;
}

int32_t SecondsSince(uint32_t stamp) {
  const DosDate today = GetDate();
  const DosTime now = GetTime();
  const DateTime then = UnpackDateTime(stamp);
  const DateTime nowRecord{today.year, today.month, today.day, now.hour, now.minute, now.second};
  const int64_t days = DayNumber(nowRecord) - DayNumber(then);
  const int64_t seconds = days * kSecondsPerDay + SecondsOfDay(now.hour, now.minute, now.second) -
                          SecondsOfDay(then.hour, then.minute, then.second);
  // Spans beyond the 32-bit range stay at its ends, so comparisons with a
  // limit keep their sense.
  if (seconds > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (seconds < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(seconds);
}
