#include "toolkit/cursor.h"

#include <array>

#include "platform/dos/console.h"
#include "platform/machine/machine.h"
#include "toolkit/settings.h"

namespace {

struct ScanLines {
  uint8_t start, end;
};

// Indexed by shape code; a start line with bit 5 set hides the cursor.
constexpr std::array<ScanLines, 4> kShapes = {{{0, 7}, {6, 7}, {0x20, 0}, {4, 7}}};

constexpr uint16_t kMode80x25WithSmallFont = 3 + 256;

}  // namespace

void SetCursorShape(uint8_t code) {
  // Other codes get the underline.
  const ScanLines lines = code < kShapes.size() ? kShapes[code] : kShapes[kCursorUnderline];
  machine.VideoSetCursorType(lines.start, lines.end);
  toolkit.cursorShape = code;
}

void PlaceCursor(uint8_t col, int16_t row) {
  if (row < 26) {
    MoveCursor(col, row);
    return;
  }
  if (screenMode != kMode80x25WithSmallFont) return;
  const uint8_t remembered = toolkit.cursorShape;
  SetCursorShape(kCursorHidden);
  MoveCursor(col, 25);
  for (int i = 0; i < row - 25; ++i) ConsoleWrite("\n");
  SetCursorShape(remembered);
}
