#include "toolkit/clock_calendar.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <string>

#include "platform/dos/console.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"
#include "toolkit/cursor.h"
#include "toolkit/direct_video.h"
#include "toolkit/settings.h"

namespace {

// Local time in microseconds since 1970, half a second into the given second
// so that the timer's tick steps never round a reading down to the second before.
int64_t LocalUs(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return int64_t(timegm(&t)) * 1'000'000 + 500'000;
}

void Start(HeadlessHost& host) {
  machine.Boot(host);
  ConsoleStart();
  toolkit = ToolkitSettings{};
  toolkit.videoBuffer = machine.colourText.data();
}

std::string Row(int row, int col, int length) {
  std::string text;
  for (int c = col; c < col + length; ++c)
    text += char(machine.colourText[size_t((row - 1) * 160 + (c - 1) * 2)]);
  return text;
}

struct TimeCase {
  int hour;
  const char* m24zero;   // M
  const char* m24blank;  // m
  const char* m12zero;   // n
  const char* m12blank;  // N and every other letter
};

TEST(FormatTime, EveryFormatAtTheHoursThatChangeTheForm) {
  const TimeCase cases[] = {
      {0, "00:07", " 0:07", "00:07 am", " 0:07 am"},  {9, "09:07", " 9:07", "09:07 am", " 9:07 am"},
      {12, "12:07", "12:07", "12:07 pm", "12:07 pm"}, {13, "13:07", "13:07", "01:07 pm", " 1:07 pm"},
      {21, "21:07", "21:07", "09:07 pm", " 9:07 pm"},
  };
  for (const TimeCase& c : cases) {
    HeadlessHost host(LocalUs(1994, 1, 5, c.hour, 7, 30));
    Start(host);
    const std::pair<char, const char*> expected[] = {{'M', c.m24zero},  {'m', c.m24blank}, {'n', c.m12zero},
                                                     {'N', c.m12blank}, {' ', c.m12blank}, {'x', c.m12blank}};
    for (const auto& [format, text] : expected) {
      FormatTime(0, 1, format);
      EXPECT_EQ(toolkit.timeText, text) << "hour " << c.hour << " format '" << format << "'";
    }
  }
}

TEST(FormatTime, MinuteAlwaysHasTwoDigits) {
  HeadlessHost host(LocalUs(1994, 1, 5, 12, 30, 0));
  Start(host);
  FormatTime(0, 1, 'N');
  EXPECT_EQ(toolkit.timeText, "12:30 pm");
  FormatTime(0, 1, 'm');
  EXPECT_EQ(toolkit.timeText, "12:30");
}

TEST(FormatTime, ColumnZeroOnlyBuildsTheText) {
  HeadlessHost host(LocalUs(1994, 1, 5, 21, 7, 0));
  Start(host);
  WriteAt(1, 1, 0x1F, "abcdefghij");
  MoveCursor(5, 10);
  SetCursorShape(kCursorHalfBlock);
  textAttr = 0x07;
  const auto page = machine.colourText;
  FormatTime(0, 1, 'N');
  EXPECT_EQ(toolkit.timeText, " 9:07 pm");
  EXPECT_EQ(machine.colourText, page);
  EXPECT_EQ(CursorCol(), 5);
  EXPECT_EQ(CursorRow(), 10);
  EXPECT_EQ(toolkit.cursorShape, kCursorHalfBlock);
  EXPECT_EQ(textAttr, 0x07);
}

// The clock takes the colours under it; with blinking on only its colon blinks.
TEST(FormatTime, DrawnInPlaceWithTheColonBlinking) {
  for (const bool blink : {true, false}) {
    HeadlessHost host(LocalUs(1994, 1, 5, 21, 7, 0));
    Start(host);
    toolkit.blinkEnabled = blink;
    WriteAt(70, 2, 0x1F, "          ");
    MoveCursor(5, 10);
    SetCursorShape(kCursorHalfBlock);
    textAttr = 0x07;
    FormatTime(70, 2, 'N');
    EXPECT_EQ(Row(2, 70, 8), " 9:07 pm");
    for (int col = 70; col < 78; ++col) {
      const uint8_t expected = col == 72 && blink ? 0x9F : 0x1F;
      EXPECT_EQ(AttrAt(col, 2), expected) << "column " << col << " blink " << blink;
    }
    EXPECT_EQ(AttrAt(78, 2), 0x1F);
    EXPECT_EQ(Row(2, 78, 1), " ");
    EXPECT_EQ(CursorCol(), 5);
    EXPECT_EQ(CursorRow(), 10);
    EXPECT_EQ(toolkit.cursorShape, kCursorHalfBlock);
    EXPECT_EQ(machine.cursorStart, 4);
    EXPECT_EQ(textAttr, 0x07);
  }
}

TEST(FormatTime, TwentyFourHourFormDrawsFiveCells) {
  HeadlessHost host(LocalUs(1994, 1, 5, 9, 5, 0));
  Start(host);
  WriteAt(1, 1, 0x07, "xxxxxxxx");
  FormatTime(1, 1, 'M');
  EXPECT_EQ(Row(1, 1, 8), "09:05xxx");
}

struct DateCase {
  int year, month, day;
  const char* longWithWeekday;  // D and d
  const char* longForm;         // W and w
  const char* numeric;          // every other letter
  uint16_t dayOfWeek;
};

TEST(FormatDate, EveryFormatOnTheFifthAndFifteenthInCommonAndLeapYears) {
  const DateCase cases[] = {
      {1994, 1, 5, "Wednesday January  5, 1994", "January  5, 1994", "01-05-94", 3},
      {1994, 1, 15, "Saturday January 15, 1994", "January 15, 1994", "01-15-94", 6},
      {2000, 3, 5, "Sunday March  5, 2000", "March  5, 2000", "03-05-00", 0},
      {2000, 9, 15, "Friday September 15, 2000", "September 15, 2000", "09-15-00", 5},
      {2000, 1, 1, "Saturday January  1, 2000", "January  1, 2000", "01-01-00", 6},
      {2003, 11, 30, "Sunday November 30, 2003", "November 30, 2003", "11-30-03", 0},
  };
  for (const DateCase& c : cases) {
    HeadlessHost host(LocalUs(c.year, c.month, c.day, 12, 0, 0));
    Start(host);
    const std::pair<char, const char*> expected[] = {{'D', c.longWithWeekday}, {'d', c.longWithWeekday},
                                                     {'W', c.longForm},        {'w', c.longForm},
                                                     {'N', c.numeric},         {' ', c.numeric}};
    for (const auto& [format, text] : expected) {
      toolkit.dayOfWeek = 99;
      FormatDate(0, 1, format);
      EXPECT_EQ(toolkit.dateText, text)
          << c.year << "-" << c.month << "-" << c.day << " format '" << format << "'";
      EXPECT_EQ(toolkit.dayOfWeek, c.dayOfWeek);
    }
  }
}

TEST(FormatDate, DrawnDirectlyInTheAttributeFoundThere) {
  HeadlessHost host(LocalUs(1994, 1, 5, 12, 0, 0));
  Start(host);
  WriteAt(1, 24, 0x3F, "x");
  WriteAt(2, 24, 0x07, "yyyyyyyyyy");
  MoveCursor(5, 10);
  textAttr = 0x02;
  FormatDate(1, 24, 'N');
  EXPECT_EQ(Row(24, 1, 10), "01-05-94yy");
  for (int col = 1; col <= 8; ++col) EXPECT_EQ(AttrAt(col, 24), 0x3F) << "column " << col;
  EXPECT_EQ(AttrAt(9, 24), 0x07);
  EXPECT_EQ(CursorCol(), 5);
  EXPECT_EQ(CursorRow(), 10);
  EXPECT_EQ(textAttr, 0x02);
}

TEST(DayNumber, JulianDayNumbers) {
  const std::pair<DateTime, int32_t> cases[] = {
      {{2000, 1, 1, 0, 0, 0}, 2451545},  {{1999, 12, 31, 0, 0, 0}, 2451544},
      {{1970, 1, 1, 0, 0, 0}, 2440588},  {{1980, 1, 1, 0, 0, 0}, 2444240},
      {{2000, 2, 29, 0, 0, 0}, 2451604}, {{2000, 3, 1, 23, 59, 58}, 2451605},
      {{1900, 3, 1, 0, 0, 0}, 2415080},  {{2100, 3, 1, 0, 0, 0}, 2488129},
  };
  for (const auto& [date, number] : cases) {
    EXPECT_EQ(DayNumber(date), number) << date.year << "-" << date.month << "-" << date.day;
  }
  EXPECT_EQ(DayNumber({2000, 3, 1, 0, 0, 0}) - DayNumber({2000, 2, 28, 0, 0, 0}), 2);
  EXPECT_EQ(DayNumber({1900, 3, 1, 0, 0, 0}) - DayNumber({1900, 2, 28, 0, 0, 0}), 1);
}

struct SpanCase {
  const char* name;
  int64_t startUs;
  int64_t waitMs;
  int32_t seconds;
};

TEST(SecondsSince, CountsOnAcrossTheCalendarsSeams) {
  const SpanCase cases[] = {
      {"midnight", LocalUs(1994, 1, 5, 23, 59, 58), 12'000, 12},
      {"month end", LocalUs(1994, 1, 31, 23, 59, 58), 12'000, 12},
      {"into 29 February", LocalUs(2000, 2, 28, 23, 59, 58), 12'000, 12},
      {"out of 29 February", LocalUs(2000, 2, 29, 23, 59, 58), 12'000, 12},
      {"28 February to 1 March of a leap year", LocalUs(2000, 2, 28, 12, 0, 0), 2 * 86'400'000, 2 * 86'400},
      {"28 February to 1 March of a common year", LocalUs(1999, 2, 28, 12, 0, 0), 86'400'000, 86'400},
      {"year end", LocalUs(1999, 12, 31, 23, 59, 58), 12'000, 12},
      {"within a minute", LocalUs(1994, 1, 5, 12, 0, 20), 15'000, 15},
      {"at once, even second", LocalUs(1994, 1, 5, 12, 0, 0), 0, 0},
      {"at once, odd second", LocalUs(1994, 1, 5, 12, 0, 1), 0, 1},
  };
  for (const SpanCase& c : cases) {
    HeadlessHost host(c.startUs);
    host.timeLimitUs = int64_t(3) * 86'400'000'000;
    Start(host);
    const uint32_t stamp = StampNow();
    machine.Delay(c.waitMs);
    EXPECT_EQ(SecondsSince(stamp), c.seconds) << c.name;
  }
}

TEST(SecondsSince, StampInTheFutureIsNegative) {
  HeadlessHost host(LocalUs(1994, 1, 5, 12, 0, 0));
  Start(host);
  EXPECT_EQ(SecondsSince(PackDateTime({1994, 1, 5, 13, 0, 0})), -3600);
  EXPECT_EQ(SecondsSince(PackDateTime({1994, 1, 6, 12, 0, 0})), -86400);
}

TEST(SecondsSince, SpanBeyondTheRangeStaysAtItsEnd) {
  HeadlessHost host(LocalUs(2100, 1, 1, 0, 0, 0));
  Start(host);
  EXPECT_EQ(SecondsSince(PackDateTime({1980, 1, 1, 0, 0, 0})), std::numeric_limits<int32_t>::max());
  HeadlessHost early(LocalUs(1980, 1, 1, 0, 0, 0));
  Start(early);
  EXPECT_EQ(SecondsSince(PackDateTime({2100, 1, 1, 0, 0, 0})), std::numeric_limits<int32_t>::min());
}

TEST(StampNow, PacksThePresentDateAndTime) {
  HeadlessHost host(LocalUs(1994, 1, 5, 21, 7, 31));
  Start(host);
  const DateTime now = UnpackDateTime(StampNow());
  EXPECT_EQ(now.year, 1994);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 5);
  EXPECT_EQ(now.hour, 21);
  EXPECT_EQ(now.minute, 7);
  EXPECT_EQ(now.second, 30);
}

}  // namespace
