// The window's picture: frames a second for a full page of text and for a
// frame of the colour bands, whose DAC writes split every scan line; the
// picture scaled sharp at three window sizes; and both together as the
// window's CPU path does them for each frame of the bands; and the same for
// the page, whose picture keeps its lines as runs and is scaled run by run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/intro.h"
#include "platform/dos/console.h"
#include "platform/hosts/picture/picture_screen.h"
#include "platform/hosts/picture/run_scale.h"
#include "platform/hosts/picture/sharp_scale.h"
#include "platform/hosts/picture/vga_picture.h"
#include "tests/support/band_frames.h"
#include "toolkit/toolkit_init.h"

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

// Eight passes a scan line, each a write of DAC 0 about 4 us after the last;
// phase moves the bands as a frame of the intro moves them.
Frame BandFrame(int phase = 0) {
  Frame frame = FullPage();
  constexpr int kPassDots = 113;
  for (int line = 0; line < kLinesPerFrame; ++line) {
    for (int dot = 0; dot < kDotsPerLine; dot += kPassDots) {
      const int step = line + phase;
      frame.dacWrites.push_back({uint16_t(line), uint16_t(dot), 0,
                                 Rgb6{uint8_t(step % 64), uint8_t(dot % 64), uint8_t((step + dot) % 64)}});
    }
  }
  return frame;
}

void CountFrames(benchmark::State& state) {
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Every cell new: the text coloured afresh, then drawn.
void BM_FullPage(benchmark::State& state) {
  const Frame frame = FullPage();
  auto picture = std::make_unique<Picture>();
  for (auto _ : state) {
    TextColours colours;
    colours.Follow(frame, true);
    DrawPicture(frame, colours, *picture);
    benchmark::DoNotOptimize(picture->data());
  }
  CountFrames(state);
}

// The bands over text that stays: its colours are kept.
void BM_BandFrame(benchmark::State& state) {
  const Frame frame = BandFrame();
  state.counters["writes"] = double(frame.dacWrites.size());
  auto picture = std::make_unique<Picture>();
  TextColours colours;
  for (auto _ : state) {
    colours.Follow(frame, true);
    DrawPicture(frame, colours, *picture);
    benchmark::DoNotOptimize(picture->data());
  }
  CountFrames(state);
}

int HeightAt(int width) { return width * 3 / 4; }

// The two frames taken in turn by the picture screen, each drawn and its
// changed lines handed to scaleLines.
template <typename ScaleLines>
void ShowEachFrame(benchmark::State& state, PictureScreen& screen, const Frame (&frames)[2], ScaleLines scaleLines) {
  int64_t nowUs = 0;
  for (auto _ : state) {
    screen.Present(frames[nowUs % 2]);
    scaleLines(screen.Draw(nowUs++));
  }
  CountFrames(state);
}

// The picture brought to the window at 720x540 (the first size on most
// screens), 1440x1080 (full screen at 1080 lines) and 1920x1440.
void BM_ScaleSharp(benchmark::State& state) {
  auto picture = std::make_unique<Picture>();
  TextColours colours;
  colours.Follow(FullPage(), true);
  DrawPicture(FullPage(), colours, *picture);
  const int width = int(state.range(0)), height = HeightAt(width);
  SharpScale scale(kPictureWidth, kPictureHeight, width, height);
  std::vector<uint32_t> out(size_t(width * height));
  for (auto _ : state) {
    scale.Scale(picture->data(), out.data(), width);
    benchmark::DoNotOptimize(out.data());
  }
  CountFrames(state);
}

// What the window's CPU path does for each frame of the bands: the picture
// screen takes the frame and draws the lines that changed (all of them),
// which are scaled into the window's dots.
void BM_BandsShown(benchmark::State& state) {
  const Frame frames[2] = {BandFrame(0), BandFrame(1)};
  PictureScreen screen(0);
  const int width = int(state.range(0)), height = HeightAt(width);
  SharpScale scale(kPictureWidth, kPictureHeight, width, height);
  std::vector<uint32_t> out(size_t(width * height));
  ShowEachFrame(state, screen, frames, [&](LineSpan lines) {
    const RowSpan rows = scale.RowsShowing(lines.firstLine, lines.endLine);
    scale.Scale(screen.picture().data(), out.data() + size_t(rows.firstRow * width), width, rows.firstRow,
                rows.endRow);
    benchmark::DoNotOptimize(out.data());
  });
}

// What the page does for each frame of the intro's bands in a view of 774x581
// (the size bench/web_bench.py measures it at): the lines that changed, left
// to their runs, scaled run by run.
void BM_BandsShownByRuns(benchmark::State& state) {
  ScreenRecordingHost host;
  const std::vector<Frame> bands = BandFrames(host, 1, [] {
    ConsoleStart();
    ToolkitInit();
    PlayIntro();
  }, 30'000'000);
  const Frame frames[2] = {bands[bands.size() / 2], bands[bands.size() / 2 + 1]};
  PictureScreen screen(0, RunLineDots::LeftOut);
  constexpr int kWidth = 774, kHeight = 581;
  RunScale scale(kPictureWidth, kPictureHeight, kWidth, kHeight);
  std::vector<uint32_t> out(size_t(kWidth * kHeight));
  ShowEachFrame(state, screen, frames, [&](LineSpan lines) {
    scale.TakeLines(screen, lines.firstLine, lines.endLine, [](uint32_t dot) { return dot; });
    const RowSpan rows = scale.RowsShowing(lines.firstLine, lines.endLine);
    scale.Scale(out.data() + size_t(rows.firstRow * kWidth), kWidth, rows.firstRow, rows.endRow);
    benchmark::DoNotOptimize(out.data());
  });
}

BENCHMARK(BM_FullPage);
BENCHMARK(BM_BandFrame);
BENCHMARK(BM_ScaleSharp)->Arg(720)->Arg(1440)->Arg(1920);
BENCHMARK(BM_BandsShown)->Arg(720)->Arg(1440)->Arg(1920);
BENCHMARK(BM_BandsShownByRuns);

}  // namespace

BENCHMARK_MAIN();
