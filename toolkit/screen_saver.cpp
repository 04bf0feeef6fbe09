#include "toolkit/screen_saver.h"

#include "platform/dos/console.h"
#include "platform/dos/dos_random.h"
#include "toolkit/clock_calendar.h"
#include "toolkit/cursor.h"
#include "toolkit/direct_video.h"
#include "toolkit/field_text.h"
#include "toolkit/key_codes.h"
#include "toolkit/settings.h"
#include "toolkit/text_hook.h"

namespace {

constexpr int kBoxWidth = 19;
constexpr int32_t kMoveSeconds = 30;
constexpr uint8_t kTimeAttr = 0x1F;    // white on blue
constexpr uint8_t kPromptAttr = 0x3F;  // white on cyan
constexpr uint8_t kTitleAttr = 0x8F;   // blinking white on black
constexpr KeyCode kHarmlessKey = 'X';  // cannot end the saver

// Draws the box at a new random place on a blank screen; returns the stamp
// of the placement. The corner keeps the box within columns 1..78, rows 1..24.
uint32_t PlaceBox() {
  ClearScreen();
  const uint32_t moveStamp = StampNow();
  const int col = RandomBelow(60) + 1;
  const int row = RandomBelow(21) + 1;
  WriteAt(col, row, kTimeAttr, Blanks(kBoxWidth));
  FormatTime(col + 6, row, toolkit.clockFormat);
  WriteAt(col, row + 1, kPromptAttr, " Press <space bar> ");
  WriteAt(col, row + 2, kTimeAttr, Blanks(kBoxWidth));
  WriteAt(col, row + 3, kTitleAttr, PadField(toolkit.programTitle, kBoxWidth));
  FormatDate(col + 6, row + 2, 'N');
  return moveStamp;
}

bool Ends() {
  return toolkit.lastKey == kKeySpace || toolkit.lastKey == kKeyEsc || !toolkit.pendingKeys.empty();
}

}  // namespace

void ScreenSaver() {
  const uint8_t col = CursorCol();
  const uint8_t row = CursorRow();
  const uint8_t shape = toolkit.cursorShape;
  SetCursorShape(kCursorHidden);
  ScreenImage screen;
  SaveScreen(screen);
  const uint8_t attr = textAttr;
  textAttr = 0x07;
  FormatDate(0, 0, 'N');
  toolkit.lastKey = kHarmlessKey;
  uint32_t hookStamp = StampNow();

  do {
    const uint32_t moveStamp = PlaceBox();
    while (!KeyAvailable() && SecondsSince(moveStamp) <= kMoveSeconds && toolkit.pendingKeys.empty()) {
    }
    if (toolkit.saverHook != nullptr && SecondsSince(hookStamp) > toolkit.saverHookSeconds) {
      CallTextHook(toolkit.saverHook, "");
      hookStamp = StampNow();
    }
    while (KeyAvailable()) toolkit.lastKey = ReadKeyByte();
  } while (!Ends());

  RestoreScreen(screen);
  FormatTime(toolkit.clockCol, toolkit.clockRow, toolkit.clockFormat);
  FormatDate(toolkit.dateCol, toolkit.dateRow, toolkit.dateFormat);
  PlaceCursor(col, int16_t(row));
  SetCursorShape(shape);
  textAttr = attr;
}
