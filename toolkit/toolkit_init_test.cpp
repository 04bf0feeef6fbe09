#include "toolkit/toolkit_init.h"

#include <gtest/gtest.h>

#include "platform/dos/console.h"
#include "platform/dos/dos_program.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"
#include "toolkit/cursor.h"
#include "toolkit/direct_video.h"
#include "toolkit/settings.h"
#include "toolkit/termination_report.h"

namespace {

void EarlierHandler() {}

class ToolkitInitTest : public testing::Test {
 protected:
  void SetUp() override {
    machine.Boot(host);
    ConsoleStart();
    exitChain = EarlierHandler;
  }
  void TearDown() override { exitChain = nullptr; }

  HeadlessHost host;  // 1994-01-05 12:00, a Wednesday
};

TEST_F(ToolkitInitTest, ColourVgaInModeThreeGetsEveryStartValueAndNothingDrawn) {
  for (size_t i = 0; i < machine.colourText.size(); ++i) machine.colourText[i] = uint8_t(i * 7);
  const auto page = machine.colourText;
  MoveCursor(7, 9);
  textAttr = 0x1E;
  ToolkitInit();

  EXPECT_EQ(machine.colourText, page);
  EXPECT_EQ(CursorCol(), 7);
  EXPECT_EQ(CursorRow(), 9);
  EXPECT_EQ(textAttr, 0x1E);

  EXPECT_TRUE(toolkit.exitReportArmed);
  EXPECT_EQ(exitChain, &TerminationReport);
  EXPECT_EQ(toolkit.previousExitHandler, &EarlierHandler);
  EXPECT_EQ(toolkit.startAttr, 0x1E);
  EXPECT_EQ(toolkit.clockCol, 0);
  EXPECT_EQ(toolkit.clockRow, 2);
  EXPECT_EQ(toolkit.clockFormat, 'N');
  EXPECT_EQ(toolkit.dateCol, 0);
  EXPECT_EQ(toolkit.dateRow, 2);
  EXPECT_EQ(toolkit.dateFormat, ' ');
  EXPECT_EQ(toolkit.fieldAttr, 0x70);
  EXPECT_EQ(toolkit.afterEditAttr, 0x02);
  EXPECT_EQ(toolkit.buildDate, "%%-%%-%%");
  EXPECT_EQ(toolkit.buildTime, "%%:%%");
  EXPECT_FALSE(toolkit.edgeExitArrows);
  EXPECT_EQ(toolkit.cursorShape, kCursorUnderline);
  EXPECT_EQ(machine.cursorStart, 6);
  EXPECT_EQ(machine.cursorEnd, 7);
  EXPECT_EQ(toolkit.videoBuffer, machine.colourText.data());
  EXPECT_TRUE(toolkit.colourDisplay);
  EXPECT_TRUE(toolkit.egaPresent);
  EXPECT_TRUE(toolkit.blinkEnabled);
  EXPECT_TRUE(machine.blinkEnabled);
  EXPECT_EQ(toolkit.timeText, "12:00 pm");
  EXPECT_EQ(toolkit.dateText, "01-05-94");
  EXPECT_EQ(toolkit.dayOfWeek, 3);
  EXPECT_EQ(toolkit.editStartPos, 1);
  EXPECT_EQ(toolkit.editEndPos, 1);
  EXPECT_EQ(toolkit.pendingKeys, "");
}

// Backspace, the printable characters, Left, Right, Home, End, Ins and Del
// stay in the field; every other key code ends an edit.
TEST_F(ToolkitInitTest, ExitKeysAfterStartUp) {
  ToolkitInit();
  EXPECT_TRUE(toolkit.exitKeys[13]);
  EXPECT_TRUE(toolkit.exitKeys[180]);
  EXPECT_FALSE(toolkit.exitKeys[65]);
  EXPECT_FALSE(toolkit.exitKeys[199]);
  for (int key = 1; key <= 255; ++key) {
    const bool staysInField =
        key == 8 || (key >= 32 && key <= 126) || key == 191 || key == 192 || (key >= 196 && key <= 199);
    EXPECT_EQ(toolkit.exitKeys[key], !staysInField) << "key code " << key;
  }
}

TEST_F(ToolkitInitTest, StartsFromTheLoadValuesEveryRun) {
  toolkit.pendingKeys = "left over";
  toolkit.lastKey = 27;
  toolkit.fieldChanged = true;
  toolkit.altHint = "changed";
  ToolkitInit();
  EXPECT_EQ(toolkit.pendingKeys, "");
  EXPECT_EQ(toolkit.lastKey, 0);
  EXPECT_FALSE(toolkit.fieldChanged);
  EXPECT_EQ(toolkit.altHint, "  Alt-F10 for Version Number");
}

TEST(ToolkitSettings, LoadValuesBeforeStartUp) {
  const ToolkitSettings loaded;
  EXPECT_EQ(loaded.altHint, "  Alt-F10 for Version Number");
  EXPECT_EQ(loaded.ctrlHint, "  No Control Keys defined");
  EXPECT_EQ(loaded.altHintAttr, 0x4F);
  EXPECT_EQ(loaded.ctrlHintAttr, 0x4F);
  EXPECT_EQ(loaded.programTitle, "   BRINECOVE '94");
  EXPECT_EQ(loaded.programVersion, "BCV APP 1.00");
  EXPECT_EQ(loaded.filerVersion, "");
  EXPECT_EQ(loaded.saverHookSeconds, 300);
  EXPECT_EQ(loaded.idleSeconds, 0);
  EXPECT_TRUE(loaded.restoreCursorAtExit);
  EXPECT_EQ(loaded.hexDigits, "0123456789ABCDEF");
  EXPECT_EQ(loaded.modeControlTable, (std::array<uint8_t, 5>{0x0C, 0x08, 0x0D, 0x09, 0x09}));
  EXPECT_EQ(loaded.fieldAttr, 0);
  EXPECT_EQ(loaded.cursorShape, 0);
  EXPECT_FALSE(loaded.exitReportArmed);
  EXPECT_FALSE(loaded.exitKeys[13]);
  EXPECT_EQ(loaded.afterKeyHook, nullptr);
  EXPECT_EQ(loaded.saverHook, nullptr);
}

}  // namespace
