#include "toolkit/display_detection.h"

#include <cstdint>

#include "platform/dos/console.h"
#include "platform/machine/machine.h"
#include "toolkit/settings.h"

namespace {

constexpr uint16_t kStartModeBits = 0x30;  // equipment word bits 4-5; 11b = monochrome
constexpr uint8_t kEgaInformation = 0x10;
constexpr uint16_t kNoAnswer = 0xFFFF;
constexpr uint16_t kColourModeControlPort = 0x3D8;
constexpr uint16_t kMonoModeControlPort = 0x3B8;
constexpr uint8_t kBlinkBit = 0x20;
constexpr int kMonochromeEntry = 4;

}  // namespace

bool DetectDisplay() {
  if ((machine.equipmentWord & kStartModeBits) == kStartModeBits) {
    toolkit.videoBuffer = machine.monoText.data();
    return false;
  }
  toolkit.videoBuffer = machine.colourText.data();
  return true;
}

bool TestEga() { return machine.VideoEgaInformation(kEgaInformation, kNoAnswer) != kNoAnswer; }

void SetBlink(bool on) {
  if (toolkit.egaPresent) {
    machine.VideoSetBlink(on ? 1 : 0);
    return;
  }
  uint8_t value;
  uint16_t port;
  if (toolkit.colourDisplay) {
    // Only the text modes 0 to 3 have a known mode-control value.
    if (screenMode > 3) return;
    value = toolkit.modeControlTable[screenMode];
    port = kColourModeControlPort;
  } else {
    value = toolkit.modeControlTable[kMonochromeEntry];
    port = kMonoModeControlPort;
  }
  if (on) value |= kBlinkBit;
  machine.PortOut(port, value);
}

void EnableBlink() {
  SetBlink(true);
  toolkit.blinkEnabled = true;
}
