// The cursor's shape and placement.
#pragma once

#include <cstdint>

enum CursorShapeCode : uint8_t {
  kCursorBlock = 0,
  kCursorUnderline = 1,
  kCursorHidden = 2,
  kCursorHalfBlock = 3,
};

// Sets the shape through the video BIOS and remembers it in cursorShape.
void SetCursorShape(uint8_t code);
// Moves the cursor to a window position, also below row 25 in the 43/50-line mode.
void PlaceCursor(uint8_t col, int16_t row);
