// The effects on a host that runs in real time: how long the intro and the
// scroller take, how many frames a second the raster bars show and how much
// CPU they cost; and, in virtual time, what one displayed frame of the bars
// holds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <deque>
#include <thread>
#include <vector>

#include "app/closing_scroller.h"
#include "app/generator_state.h"
#include "app/intro.h"
#include "app/raster_bars.h"
#include "platform/dos/console.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Real time, sleeps until each deadline, scripted keys, counts what it is shown.
class RealTimeHost : public Host {
 public:
  int64_t NowUs() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
  }
  int64_t LocalTimeUs() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  void WaitUntil(int64_t deadlineUs, WaitKind) override {
    if (delayStartsUs.empty() || deadlineUs != lastDeadlineUs_) delayStartsUs.push_back(NowUs());
    lastDeadlineUs_ = deadlineUs;
    std::this_thread::sleep_until(start_ + std::chrono::microseconds(deadlineUs));
  }
  std::optional<KeyEvent> PollKey() override {
    if (keys_.empty() || keys_.front().first > NowUs()) return std::nullopt;
    const KeyEvent event = keys_.front().second;
    keys_.pop_front();
    return event;
  }
  void Present(const Frame&) override { ++presents; }
  void Beep() override {}

  void At(int64_t timeUs, const KeyEvent& event) { keys_.emplace_back(timeUs, event); }
  int presents = 0;
  std::vector<int64_t> delayStartsUs;  // when each wait for a new deadline began

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_ = Clock::now();
  std::deque<std::pair<int64_t, KeyEvent>> keys_;
  int64_t lastDeadlineUs_ = 0;
};

// Wall time, process CPU and frames shown while `run` runs on a real-time host.
template <typename Run>
void MeasureInRealTime(benchmark::State& state, RealTimeHost& host, Run run) {
  for (auto _ : state) {
    machine.Boot(host);
    ConsoleStart();
    generator = GeneratorState{};
    const int64_t startUs = host.NowUs();
    const double cpuStart = ProcessCpuSeconds();
    const int presentsStart = host.presents;
    run();
    const double wall = double(host.NowUs() - startUs) * 1e-6;
    const double cpu = ProcessCpuSeconds() - cpuStart;
    state.counters["wall_s"] = wall;
    state.counters["cpu_per_wall_s"] = cpu / wall;
    state.counters["frames_per_s"] = (host.presents - presentsStart) / wall;
  }
}

void BM_RasterBarsInRealTime(benchmark::State& state) {
  RealTimeHost host;
  MeasureInRealTime(state, host, [&] {
    host.At(host.NowUs() + 5'000'000, PressOfChar('a', 0));
    RunRasterBars(-1);
  });
}
BENCHMARK(BM_RasterBarsInRealTime)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The credit rise is the first 25 delays, the flash the next five.
void BM_IntroInRealTime(benchmark::State& state) {
  RealTimeHost host;
  MeasureInRealTime(state, host, [] { PlayIntro(); });
  const std::vector<int64_t>& starts = host.delayStartsUs;
  const double riseS = double(starts.at(25) - starts.at(0)) * 1e-6;
  const double flashS = double(starts.at(30) - starts.at(25)) * 1e-6;
  state.counters["rise_s"] = riseS;
  state.counters["rise_of_1_5_s"] = riseS / 1.5;
  state.counters["flash_s"] = flashS;
  state.counters["flash_of_1_06_s"] = flashS / 1.06;
}
BENCHMARK(BM_IntroInRealTime)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ClosingScrollerInRealTime(benchmark::State& state) {
  RealTimeHost host;
  MeasureInRealTime(state, host, [] { RunClosingScroller(); });
  state.counters["of_7_s"] = state.counters["wall_s"] / 7.0;
}
BENCHMARK(BM_ClosingScrollerInRealTime)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Ten virtual seconds of bars as fast as the CPU goes: the CPU one second of
// bars costs, and how far barStart moves in a displayed frame (the passes
// that fit into the retrace).
void BM_RasterBarsVirtualTenSeconds(benchmark::State& state) {
  constexpr int64_t kRunUs = 10'000'000;
  for (auto _ : state) {
    HeadlessHost host;
    machine.Boot(host);
    generator = GeneratorState{};
    host.At(kRunUs, PressOfChar('a', 0));
    RunRasterBars(1);
  }
  // A shorter run, to count the steps before barStart wraps at 896.
  HeadlessHost host;
  machine.Boot(host);
  generator = GeneratorState{};
  host.At(800'000, PressOfChar('a', 0));
  RunRasterBars(1);
  const double frames = double(machine.ClockNs()) / double(kFrameNs);
  state.counters["retrace_passes_per_frame"] = generator.barStart / frames;
  state.counters["passes_per_frame"] = double(kFrameNs) / double(4 * kPortWriteNs + kPortReadNs);
  state.counters["frames_run"] = frames;
}
BENCHMARK(BM_RasterBarsVirtualTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
