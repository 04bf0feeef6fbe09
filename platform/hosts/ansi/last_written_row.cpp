#include "platform/hosts/ansi/last_written_row.h"

#include <cstddef>
#include <cstdint>

#include "platform/hosts/ansi/cursor_position.h"

namespace {

bool ShowsNothing(const Frame& frame, uint8_t character, uint8_t attribute) {
  const bool blank = character == 0x00 || character == 0x20 || character == 0xFF;
  // With blinking on, bit 7 blinks the character; off, it brightens the background.
  const uint8_t backgroundMask = frame.blinkEnabled ? 0x70 : 0xF0;
  return blank && (attribute & backgroundMask) == 0;
}

}  // namespace

int LastWrittenRow(const Frame& frame) {
  for (int row = kTextRows - 1; row >= 0; --row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const size_t at = size_t(row * kTextColumns + col) * 2;
      if (!ShowsNothing(frame, frame.cells[at], frame.cells[at + 1])) return row;
    }
  }
  return -1;
}

std::string CursorAtEnd(const Frame& frame, bool onFreshLine) {
  if (!onFreshLine) return CursorTo(frame.cursorCol, frame.cursorRow);
  const int row = LastWrittenRow(frame);
  return row < 0 ? CursorTo(0, 0) : CursorTo(0, row) + "\r\n";
}
