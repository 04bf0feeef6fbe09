#include "platform/hosts/ansi/last_written_row.h"

#include <gtest/gtest.h>

namespace {

void Put(Frame& frame, int col, int row, uint8_t character, uint8_t attribute) {
  const size_t at = size_t(row * kTextColumns + col) * 2;
  frame.cells[at] = character;
  frame.cells[at + 1] = attribute;
}

Frame BlankPage() {
  Frame frame;
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) Put(frame, col, row, ' ', 0x07);
  }
  return frame;
}

TEST(LastWrittenRow, IsTheLowestRowThatShowsSomething) {
  const struct {
    uint8_t character, attribute;
    bool blinkEnabled;
    int expected;
  } cases[] = {
      {'x', 0x07, true, 20},   // a character
      {' ', 0x4E, true, 20},   // a blank on red
      {0xDB, 0x00, true, 20},  // a full block, even black on black, is a glyph
      {' ', 0x87, true, 3},    // blinking blank on black shows nothing
      {' ', 0x87, false, 20},  // ... but with blinking off its background is dark grey
      {0x00, 0x0F, true, 3},   // 00h and FFh are blanks too
      {0xFF, 0x0F, true, 3},
  };
  for (const auto& c : cases) {
    Frame frame = BlankPage();
    frame.blinkEnabled = c.blinkEnabled;
    Put(frame, 5, 3, 'a', 0x07);
    Put(frame, 79, 20, c.character, c.attribute);
    EXPECT_EQ(LastWrittenRow(frame), c.expected) << int(c.character) << " " << int(c.attribute);
  }
}

TEST(LastWrittenRow, TheBottomRowAndAnEmptyPage) {
  Frame frame = BlankPage();
  EXPECT_EQ(LastWrittenRow(frame), -1);
  Put(frame, 0, 24, '.', 0x07);
  EXPECT_EQ(LastWrittenRow(frame), 24);
}

}  // namespace
