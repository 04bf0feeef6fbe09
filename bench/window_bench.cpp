// The window's picture: frames a second for a full page of text and for a
// frame of the colour bands, whose DAC writes split every scan line.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/hosts/window/vga_picture.h"

namespace {

Frame FullPage() {
  Frame frame;
  for (int i = 0; i < 16; ++i) {
    frame.attributePalette[size_t(i)] = uint8_t(i < 8 ? i : i + 48);
    frame.dacAtStart[frame.attributePalette[size_t(i)]] =
        Rgb6{uint8_t(i * 4), uint8_t(63 - i * 4), uint8_t(i)};
  }
  for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
    frame.cells[size_t(cell * 2)] = uint8_t(cell % 224 + 32);
    frame.cells[size_t(cell * 2 + 1)] = uint8_t(cell % 127 + 1);
  }
  frame.cursorStart = 6;
  frame.cursorEnd = 7;
  return frame;
}

// Eight passes a scan line, each a write of DAC 0 about 4 us after the last.
Frame BandFrame() {
  Frame frame = FullPage();
  constexpr int kPassDots = 113;
  for (int line = 0; line < kLinesPerFrame; ++line) {
    for (int dot = 0; dot < kDotsPerLine; dot += kPassDots) {
      frame.dacWrites.push_back({uint16_t(line), uint16_t(dot), 0,
                                 Rgb6{uint8_t(line % 64), uint8_t(dot % 64), uint8_t((line + dot) % 64)}});
    }
  }
  return frame;
}

void Draw(benchmark::State& state, const Frame& frame) {
  auto picture = std::make_unique<Picture>();
  for (auto _ : state) {
    DrawPicture(frame, true, *picture);
    benchmark::DoNotOptimize(picture->data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FullPage(benchmark::State& state) { Draw(state, FullPage()); }
void BM_BandFrame(benchmark::State& state) {
  const Frame frame = BandFrame();
  state.counters["writes"] = double(frame.dacWrites.size());
  Draw(state, frame);
}

BENCHMARK(BM_FullPage);
BENCHMARK(BM_BandFrame);

}  // namespace

BENCHMARK_MAIN();
