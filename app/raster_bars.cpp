#include "app/raster_bars.h"

#include "app/generator_state.h"
#include "platform/machine/machine.h"

namespace {

constexpr uint16_t kInterruptMaskPort = 0x21;
constexpr uint16_t kKeyboardDataPort = 0x60;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint16_t kInputStatusPort = 0x3DA;

constexpr uint8_t kTimerMasked = 0x01;
constexpr uint8_t kNothingMasked = 0x00;
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr uint8_t kReleaseBit = 0x80;
constexpr int16_t kLastEntry = kPaletteEntries - 1;

constexpr int kRampSteps = 64;
constexpr int kMaxLevel = 63;

struct RampColour {
  bool red, green, blue;
};
// Each colour has two ramps, the first rising and the second falling.
constexpr RampColour kRampColours[] = {
    {true, false, false},  // red
    {false, true, false},  // green
    {false, false, true},  // blue
    {true, true, false},   // yellow
    {true, false, true},   // magenta
    {false, true, true},   // cyan
    {true, true, true},    // grey to white
};
static_assert(std::size(kRampColours) * 2 * kRampSteps == kPaletteEntries);

}  // namespace

void FillPaletteTable() {
  for (int n = 0; n < kPaletteEntries; ++n) {
    const int ramp = n / kRampSteps + 1;
    const int step = n % kRampSteps;
    const auto level = uint8_t(ramp % 2 == 1 ? step : kMaxLevel - step);
    const RampColour colour = kRampColours[(ramp - 1) / 2];
    generator.paletteTable[n] = {colour.red ? level : uint8_t(0), colour.green ? level : uint8_t(0),
                                 colour.blue ? level : uint8_t(0)};
  }
}

int16_t StepBarStart(int16_t barStart, int16_t barSpeed) {
  auto next = int16_t(barStart + barSpeed);
  if (next > kLastEntry) next = 0;
  if (next < 0) next = kLastEntry;
  return next;
}

void RunRasterBars(int16_t barSpeed) {
  machine.PortOut(kInterruptMaskPort, kTimerMasked);
  FillPaletteTable();
  generator.barStart = 0;
  do {
    // One displayed frame: entries from barStart on, until the retrace begins.
    generator.barIndex = generator.barStart;
    do {
      const std::array<uint8_t, 3>& entry = generator.paletteTable[generator.barIndex];
      machine.PortOut(kDacWriteIndexPort, 0);
      machine.PortOut(kDacDataPort, entry[0]);
      machine.PortOut(kDacDataPort, entry[1]);
      machine.PortOut(kDacDataPort, entry[2]);
      generator.barIndex = int16_t(generator.barIndex + 1);
      if (generator.barIndex > kLastEntry) generator.barIndex = 0;
    } while (!(machine.PortIn(kInputStatusPort) & kVerticalRetrace));
    generator.barStart = StepBarStart(generator.barStart, barSpeed);
  } while (machine.PortIn(kKeyboardDataPort) >= kReleaseBit);
  machine.PortOut(kDacWriteIndexPort, 0);
  for (int component = 0; component < 3; ++component) machine.PortOut(kDacDataPort, 0);
  machine.PortOut(kInterruptMaskPort, kNothingMasked);
}
