// What the terminal renderer sends per frame and how many frames it turns
// out a second: a full repaint, one changed row (a scroller frame), one
// echoed character, and colour bands rolling through a blank page.
#include <benchmark/benchmark.h>

#include <string_view>

#include "platform/hosts/headless/headless_host.h"
#include "platform/hosts/terminal/terminal_output.h"
#include "platform/machine/machine.h"

namespace {

// A page of text coloured like the stored screens: capitals dark grey,
// small letters light grey, digits cyan, other marks white.
Frame TextPage() {
  static HeadlessHost host;
  machine.Boot(host);
  constexpr std::string_view kText =
      "BRINECOVE application generator '94: answer the 28 questions, then press Enter. ";
  for (int i = 0; i < kTextColumns * kTextRows; ++i) {
    const char c = kText[i % kText.size()];
    uint8_t attr = 0x0F;
    if (c >= 'A' && c <= 'Z') attr = 0x08;
    if (c >= 'a' && c <= 'z') attr = 0x07;
    if (c >= '0' && c <= '9') attr = 0x03;
    machine.colourText[i * 2] = uint8_t(c);
    machine.colourText[i * 2 + 1] = attr;
  }
  return machine.CurrentFrame();
}

TerminalCapabilities Capabilities(const benchmark::State& state) {
  return {static_cast<ColourDepth>(state.range(0)), true};
}

void Report(benchmark::State& state, size_t bytes) {
  state.counters["bytes_per_frame"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());  // frames
}

void FullRepaint(benchmark::State& state) {
  const Frame frame = TextPage();
  TerminalRenderer renderer(Capabilities(state));
  size_t bytes = 0;
  for (auto _ : state) {
    renderer.Invalidate();
    bytes += renderer.Render(frame).size();
  }
  Report(state, bytes);
}

// The scroller: row 10 moves one cell to the left each frame.
void OneChangedRow(benchmark::State& state) {
  Frame frame = TextPage();
  TerminalRenderer renderer(Capabilities(state));
  renderer.Render(frame);
  size_t bytes = 0;
  uint8_t* row = frame.cells.data() + 9 * kTextColumns * 2;
  for (auto _ : state) {
    const uint8_t first = row[0], firstAttr = row[1];
    std::copy(row + 2, row + kTextColumns * 2, row);
    row[kTextColumns * 2 - 2] = first;
    row[kTextColumns * 2 - 1] = firstAttr;
    bytes += renderer.Render(frame).size();
  }
  Report(state, bytes);
}

// A field's echo: one character typed, the cursor one further.
void OneEchoedCell(benchmark::State& state) {
  Frame frame = TextPage();
  TerminalRenderer renderer(Capabilities(state));
  renderer.Render(frame);
  size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    const int col = 20 + n % 40;
    frame.cells[(12 * kTextColumns + col) * 2] = uint8_t('a' + n % 26);
    frame.cursorCol = uint8_t(col + 1);
    frame.cursorRow = 12;
    ++n;
    bytes += renderer.Render(frame).size();
  }
  Report(state, bytes);
}

// Colour bands: a blank black page whose colour 0 changes every few scan
// lines, the bands moving one line a frame.
void RollingBands(benchmark::State& state) {
  static HeadlessHost host;
  machine.Boot(host);
  Frame frame = machine.CurrentFrame();
  TerminalRenderer renderer(Capabilities(state));
  size_t bytes = 0;
  int shift = 0;
  for (auto _ : state) {
    for (int line = 0; line < kVisibleScanLines; ++line) {
      const int band = (line + shift) / 4 % 64;
      frame.colour0Lines[line] = {uint8_t(band), uint8_t(63 - band), uint8_t(band / 2)};
    }
    ++shift;
    bytes += renderer.Render(frame).size();
  }
  Report(state, bytes);
}

constexpr int kTrue = int(ColourDepth::TrueColour), k256 = int(ColourDepth::Palette256),
              k16 = int(ColourDepth::Ansi16);

}  // namespace

BENCHMARK(FullRepaint)->Arg(kTrue)->Arg(k256)->Arg(k16);
BENCHMARK(OneChangedRow)->Arg(kTrue)->Arg(k256)->Arg(k16);
BENCHMARK(OneEchoedCell)->Arg(kTrue)->Arg(k256)->Arg(k16);
BENCHMARK(RollingBands)->Arg(kTrue)->Arg(k256)->Arg(k16);
BENCHMARK_MAIN();
