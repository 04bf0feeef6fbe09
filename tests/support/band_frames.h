// The frames the colour bands showed on a recording host, run at a speed
// until a key at keyUs: the frames drawn while the bands ran (the timer's
// interrupt masked alone), each whole; behind them the page drawPage draws
// after the boot (none: a blank page).
#pragma once

#include <vector>

#include "app/generator_state.h"
#include "app/raster_bars.h"
#include "platform/machine/machine.h"
#include "tests/support/screen_at_waits.h"

inline std::vector<Frame> BandFrames(ScreenRecordingHost& host, int speed, void (*drawPage)() = nullptr,
                                     int64_t keyUs = 1'000'000) {
  machine.Boot(host);
  generator = GeneratorState{};
  if (drawPage != nullptr) drawPage();
  host.At(keyUs, PressOfChar('a', 0));
  RunRasterBars(static_cast<int16_t>(speed));
  std::vector<Frame> frames;
  for (size_t i = 0; i < host.frames.size(); ++i) {
    if (host.picMasks[i] == 0x01) frames.push_back(host.frames[i]);
  }
  return frames;
}
