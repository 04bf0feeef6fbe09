#include "toolkit/cursor.h"

#include <gtest/gtest.h>

#include "platform/dos/console.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"
#include "toolkit/settings.h"

namespace {

void Start(HeadlessHost& host, int rows) {
  machine.Boot(host);
  machine.textRows = rows;
  ConsoleStart();
  toolkit = ToolkitSettings{};
  toolkit.videoBuffer = machine.colourText.data();
}

TEST(SetCursorShape, ScanLinesOfEachCode) {
  struct Case {
    uint8_t code, start, end;
  };
  const Case cases[] = {
      {kCursorBlock, 0, 7}, {kCursorUnderline, 6, 7}, {kCursorHidden, 0x20, 0}, {kCursorHalfBlock, 4, 7}};
  HeadlessHost host;
  Start(host, 25);
  for (const Case& c : cases) {
    SetCursorShape(c.code);
    EXPECT_EQ(machine.cursorStart, c.start) << int(c.code);
    EXPECT_EQ(machine.cursorEnd, c.end) << int(c.code);
    EXPECT_EQ(toolkit.cursorShape, c.code);
  }
}

TEST(SetCursorShape, HandingBackTheSavedCodeChangesNothing) {
  HeadlessHost host;
  Start(host, 25);
  SetCursorShape(kCursorHidden);
  SetCursorShape(toolkit.cursorShape);
  EXPECT_EQ(toolkit.cursorShape, kCursorHidden);
  EXPECT_EQ(machine.cursorStart, 0x20);
  EXPECT_EQ(machine.cursorEnd, 0);
}

TEST(PlaceCursor, WithinTheFirst25RowsMovesInTheWindow) {
  HeadlessHost host;
  Start(host, 25);
  SetWindow(11, 6, 70, 20);
  PlaceCursor(4, 5);
  EXPECT_EQ(CursorCol(), 4);
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(machine.cursorCol, 13);
  EXPECT_EQ(machine.cursorRow, 9);
}

TEST(PlaceCursor, BelowRow25InThe25LineModeStaysPut) {
  HeadlessHost host;
  Start(host, 25);
  MoveCursor(7, 8);
  const auto page = machine.colourText;
  PlaceCursor(10, 30);
  EXPECT_EQ(CursorCol(), 7);
  EXPECT_EQ(CursorRow(), 8);
  EXPECT_EQ(machine.colourText, page);
}

TEST(PlaceCursor, BelowRow25InThe50LineModeStepsDownAndKeepsTheShape) {
  HeadlessHost host;
  Start(host, 50);
  ASSERT_EQ(screenMode, 3 + 256);
  SetCursorShape(kCursorHalfBlock);
  for (size_t i = 0; i < 8000; ++i) machine.colourText[i] = uint8_t(i % 251);
  const auto page = machine.colourText;
  MoveCursor(2, 2);
  PlaceCursor(10, 30);
  EXPECT_EQ(CursorCol(), 10);
  EXPECT_EQ(CursorRow(), 30);
  EXPECT_EQ(toolkit.cursorShape, kCursorHalfBlock);
  EXPECT_EQ(machine.cursorStart, 4);
  EXPECT_EQ(machine.colourText, page);  // line feeds move the cursor only
}

TEST(PlaceCursor, PastTheLastRowOfThe50LineModeScrollsTheWindow) {
  HeadlessHost host;
  Start(host, 50);
  machine.colourText[49 * 160] = 'z';
  PlaceCursor(10, 52);
  EXPECT_EQ(CursorCol(), 10);
  EXPECT_EQ(CursorRow(), 50);
  EXPECT_EQ(machine.colourText[47 * 160], 'z');  // two line feeds on the last row
}

}  // namespace
