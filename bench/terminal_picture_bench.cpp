// The VGA picture for a terminal that shows images: the bytes one frame of
// the colour bands takes on the wire and the CPU its encoding costs, as the
// kitty graphics protocol takes it and as sixel at common cell sizes.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/hosts/terminal/images/picture_on_terminal.h"
#include "platform/machine/machine.h"
#include "tests/support/band_frames.h"

namespace {

// Frames of the rolling bands, each unlike the one before.
const std::vector<Frame>& BandFrames() {
  static const std::vector<Frame> frames = [] {
    ScreenRecordingHost host;
    return BandFrames(host, -1);
  }();
  return frames;
}

void Encode(benchmark::State& state, const ImageChoice& choice) {
  const std::vector<Frame>& frames = BandFrames();
  PictureOnTerminal picture(choice, 0);
  size_t bytes = 0, at = 0;
  for (auto _ : state) {
    bytes += picture.Update(frames[at++ % frames.size()], 0).size();
    benchmark::ClobberMemory();
  }
  state.counters["bytes/frame"] = double(bytes) / double(state.iterations());
  state.counters["KB/s at 60 fps"] = double(bytes) / double(state.iterations()) * 60 / 1024;
}

void KittyBandsFrame(benchmark::State& state) { Encode(state, {ImageProtocol::Kitty, {}, 0}); }

// range(0) x range(1): the cell's size in pixels.
void SixelBandsFrame(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  Encode(state, {ImageProtocol::Sixel, {width * kTextColumns, height * kTextRows}, 256});
}

}  // namespace

BENCHMARK(KittyBandsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(SixelBandsFrame)->Args({8, 16})->Args({9, 16})->Args({10, 20})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
