// A paste of 20 MB arriving as fast as the machine asks for keys, read by the
// console's line input: how long the machine takes to pass it on, how much
// memory it costs, and how many keys and beeps come out. The keys beyond the
// queue in front of the type-ahead buffer are dropped.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "platform/dos/console.h"
#include "platform/machine/machine.h"
#include "platform/machine/pc_keyboard.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kPastedKeys = 20'000'000;

// Real time; the paste, each key pressed and released, is there as soon as
// the machine polls; Enter follows once the machine has taken all it kept.
class PasteHost : public Host {
 public:
  int64_t NowUs() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
  }
  int64_t LocalTimeUs() override { return NowUs(); }
  void WaitUntil(int64_t, WaitKind kind) override {
    if (kind == WaitKind::Input && sent_ == 2 * kPastedKeys) enterDue_ = true;
  }
  std::optional<KeyEvent> PollKey() override {
    if (sent_ < 2 * kPastedKeys) {
      const KeyEvent press = PressOfChar('a', 0);
      return sent_++ % 2 == 0 ? press : ReleaseOf(press.scan, 0);
    }
    if (!enterDue_) return std::nullopt;
    enterDue_ = false;
    return PressOf(PcKey::Enter, 0);
  }
  void Present(const Frame&) override {}
  void Beep() override { ++beeps; }

  int beeps = 0;

 private:
  Clock::time_point start_ = Clock::now();
  int64_t sent_ = 0;
  bool enterDue_ = false;
};

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_PasteOf20MbIntoALineRead(benchmark::State& state) {
  const double rssBefore = PeakRssMb();
  size_t answerLength = 0;
  int beeps = 0;
  for (auto _ : state) {
    PasteHost host;
    machine.Boot(host);
    ConsoleStart();
    answerLength = ConsoleReadLine().size();
    beeps = host.beeps;
  }
  state.counters["answer_chars"] = double(answerLength);
  state.counters["beeps"] = beeps;
  state.counters["peak_rss_growth_MB"] = PeakRssMb() - rssBefore;
  state.SetItemsProcessed(state.iterations() * kPastedKeys);
}
BENCHMARK(BM_PasteOf20MbIntoALineRead)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
