#include "toolkit/display_detection.h"

#include <gtest/gtest.h>

#include "platform/dos/console.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"
#include "toolkit/settings.h"
#include "toolkit/toolkit_init.h"

namespace {

TEST(DetectDisplay, StartModeBitsOfTheEquipmentWord) {
  const std::pair<uint16_t, bool> cases[] = {{0x0001, true},  {0x0011, true}, {0x0021, true},
                                             {0x0031, false}, {0x4461, true}, {0x4471, false}};
  for (const auto& [equipment, colour] : cases) {
    HeadlessHost host;
    machine.Boot(host);
    machine.equipmentWord = equipment;
    ConsoleStart();
    toolkit = ToolkitSettings{};
    EXPECT_EQ(DetectDisplay(), colour) << std::hex << equipment;
    EXPECT_EQ(toolkit.videoBuffer, colour ? machine.colourText.data() : machine.monoText.data())
        << std::hex << equipment;
  }
}

TEST(TestEga, AnsweredOnlyByAnEga) {
  HeadlessHost host;
  machine.Boot(host);
  EXPECT_TRUE(TestEga());
  machine.hasEga = false;
  EXPECT_FALSE(TestEga());
}

constexpr uint8_t kUntouched = 0x55;  // a port value no blink switch writes

struct BlinkCase {
  const char* name;
  bool ega;
  uint16_t equipment;
  int textRows;
  int mode;  // -1: as the console found it
  bool on;
  uint8_t colourPort, monoPort;  // values at 3D8h and 3B8h afterwards
  bool blinking;                 // what the display then does with bit 7
};

TEST(SetBlink, ThroughTheBiosOnAnEgaElseThroughTheModeControlPort) {
  const BlinkCase cases[] = {
      {"EGA, colour, on", true, 0x0021, 25, -1, true, kUntouched, kUntouched, true},
      {"EGA, colour, off", true, 0x0021, 25, -1, false, kUntouched, kUntouched, false},
      {"EGA, monochrome, on", true, 0x0031, 25, -1, true, kUntouched, kUntouched, true},
      {"colour, mode 3, on", false, 0x0021, 25, -1, true, 0x29, kUntouched, true},
      {"colour, mode 3, off", false, 0x0021, 25, -1, false, 0x09, kUntouched, false},
      {"colour, mode 0, on", false, 0x0021, 25, 0, true, 0x2C, kUntouched, true},
      {"colour, mode 1, on", false, 0x0021, 25, 1, true, 0x28, kUntouched, true},
      {"colour, mode 2, off", false, 0x0021, 25, 2, false, 0x0D, kUntouched, false},
      {"colour, 50 rows, on", false, 0x0021, 50, -1, true, kUntouched, kUntouched, false},
      {"monochrome, on", false, 0x0031, 25, -1, true, kUntouched, 0x29, true},
      {"monochrome, off", false, 0x0031, 25, -1, false, kUntouched, 0x09, false},
  };
  for (const BlinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessHost host;
    machine.Boot(host);
    machine.equipmentWord = c.equipment;
    machine.textRows = c.textRows;
    machine.hasEga = c.ega;
    ConsoleStart();
    if (c.mode >= 0) screenMode = uint16_t(c.mode);
    toolkit = ToolkitSettings{};
    toolkit.colourDisplay = DetectDisplay();
    toolkit.egaPresent = TestEga();
    machine.colourModeControl = machine.monoModeControl = kUntouched;
    machine.blinkEnabled = false;
    SetBlink(c.on);
    EXPECT_EQ(machine.colourModeControl, c.colourPort);
    EXPECT_EQ(machine.monoModeControl, c.monoPort);
    EXPECT_EQ(machine.blinkEnabled, c.blinking);
  }
}

TEST(EnableBlink, StartUpWithoutAnEgaWrites29hToTheDisplaysPort) {
  for (const uint16_t equipment : {uint16_t(0x0021), uint16_t(0x0031)}) {
    HeadlessHost host;
    machine.Boot(host);
    machine.equipmentWord = equipment;
    machine.hasEga = false;
    machine.colourModeControl = machine.monoModeControl = kUntouched;
    ConsoleStart();
    ToolkitInit();
    const bool mono = equipment == 0x0031;
    EXPECT_EQ(machine.colourModeControl, mono ? kUntouched : 0x29);
    EXPECT_EQ(machine.monoModeControl, mono ? 0x29 : kUntouched);
    EXPECT_EQ(toolkit.colourDisplay, !mono);
    EXPECT_FALSE(toolkit.egaPresent);
    EXPECT_TRUE(toolkit.blinkEnabled);
    exitChain = nullptr;
  }
}

}  // namespace
