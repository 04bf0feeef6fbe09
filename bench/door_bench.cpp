// The program as a BBS door, with a scripted board and caller as in the
// tests: the bytes of a frame on the caller's wire (the title's paint, an
// echoed key, a frame of the bands), the door's CPU while the bands roll;
// on a 33.6 kbit/s link (4.2 KB/s), how long a key takes to end the bands;
// and the door's peak memory under a burst of 30 MB of letters.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bbs_caller.h"
#include "tests/support/device_attributes.h"

namespace {

using namespace std::chrono_literals;
constexpr char kLogoShown[] = "P R O D U C T i O N S";
constexpr char kTitleShown[] = "BRINECOVE PRODUCTiONS PRESENTS";
constexpr std::string_view kFrameEnd = kAskDeviceAttributes;  // the question after each frame

// Each benchmark runs in a folder of its own, as a node's.
class NodeFolder {
 public:
  NodeFolder() : previous_(std::filesystem::current_path()) {
    std::string folder = (std::filesystem::temp_directory_path() / "bcv-door-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) != nullptr) folder_ = folder;
    std::filesystem::current_path(folder_);
  }
  ~NodeFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  NodeFolder(const NodeFolder&) = delete;
  NodeFolder& operator=(const NodeFolder&) = delete;

 private:
  std::filesystem::path previous_, folder_;
};

// The frames of the wire from `from` on, each up to and with its question.
std::vector<size_t> FrameSizes(const std::string& wire, size_t from) {
  std::vector<size_t> sizes;
  for (size_t end; (end = wire.find(kFrameEnd, from)) != std::string::npos; from = end + kFrameEnd.size())
    sizes.push_back(end + kFrameEnd.size() - from);
  return sizes;
}

// The size of the frame that holds text.
size_t FrameHolding(const std::string& wire, size_t from, std::string_view text) {
  const size_t at = wire.find(text, from);
  if (at == std::string::npos) return 0;
  const size_t begin = wire.rfind(kFrameEnd, at), end = wire.find(kFrameEnd, at);
  return (end == std::string::npos ? wire.size() : end + kFrameEnd.size()) -
         (begin == std::string::npos ? 0 : begin + kFrameEnd.size());
}

double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::stod(field);
  }
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// Runs the caller until the door shows its logo; a door that shows none
// fails the benchmark.
bool LogoShown(BbsCaller& caller, benchmark::State& state) {
  if (caller.RunUntilText(kLogoShown, 30s)) return true;
  state.SkipWithError("no logo");
  return false;
}

DoorLink LinkOf(const benchmark::State& state) { return state.range(0) == 0 ? DoorLink::Pty : DoorLink::Telnet; }

void DoorFrames(benchmark::State& state) {
  for (auto _ : state) {
    NodeFolder node;
    BbsCaller caller(LinkOf(state), {});
    if (!LogoShown(caller, state)) return;
    caller.Run(500ms);
    const size_t bandsFrom = caller.wire.size();
    const double cpuBefore = CpuSeconds(caller.pid());
    const auto bandsStart = BbsCaller::Clock::now();
    caller.Run(3s);
    const double seconds = std::chrono::duration<double>(BbsCaller::Clock::now() - bandsStart).count();
    const double cpu = CpuSeconds(caller.pid()) - cpuBefore;
    std::vector<size_t> bands = FrameSizes(caller.wire, bandsFrom);
    if (!bands.empty()) bands.erase(bands.begin());  // begun before
    caller.Type("x");
    const size_t keyAt = caller.wire.size();
    caller.RunUntilText(kTitleShown, 10s);
    caller.Run(500ms);
    const size_t title = FrameHolding(caller.wire, keyAt, kTitleShown);
    caller.Type("\r");
    caller.Run(1500ms);
    const size_t typedAt = caller.wire.size();
    caller.Type("a");
    caller.Run(300ms);
    const std::vector<size_t> echo = FrameSizes(caller.wire, typedAt);

    size_t bandsBytes = 0;
    for (size_t size : bands) bandsBytes += size;
    state.counters["title_bytes"] = double(title);
    state.counters["echo_bytes"] = echo.empty() ? 0.0 : double(echo.front());
    state.counters["bands_frame_bytes"] = bands.empty() ? 0.0 : double(bandsBytes) / double(bands.size());
    state.counters["bands_frame_bytes_max"] = bands.empty() ? 0.0 : double(*std::max_element(bands.begin(), bands.end()));
    state.counters["bands_frames_per_s"] = double(bands.size()) / seconds;
    state.counters["bands_cpu_percent"] = 100 * cpu / seconds;
  }
}
BENCHMARK(DoorFrames)->ArgName("telnet")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// Keys at five moments of the bands on a 4.2 KB/s link, until the title's
// first line of text shows.
void DoorKeyOnSlowLink(benchmark::State& state) {
  std::vector<double> took;
  for (auto _ : state) {
    for (int trial = 0; trial < 5; ++trial) {
      NodeFolder node;
      BbsCaller caller(LinkOf(state), {}, 546, 4200);
      if (!LogoShown(caller, state)) return;
      caller.Run(std::chrono::milliseconds(1500 + 97 * trial));
      caller.Type("x");
      const auto pressed = BbsCaller::Clock::now();
      caller.RunUntil([&] { return caller.Row(3).find("BRINECOVE") != std::string::npos; }, 10s);
      took.push_back(std::chrono::duration<double, std::milli>(BbsCaller::Clock::now() - pressed).count());
    }
  }
  std::sort(took.begin(), took.end());
  state.counters["key_to_title_ms_median"] = took[took.size() / 2];
  state.counters["key_to_title_ms_max"] = took.back();
}
BENCHMARK(DoorKeyOnSlowLink)->ArgName("telnet")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// The door's peak resident set so far, in MB.
double PeakResidentMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// The caller's end of a telnet link: the one connected TCP socket the
// bench holds.
int CallerSocket() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET) return fd;
  }
  return -1;
}

// Bytes sent on fd that the far end has not read yet; 0 for a descriptor
// that tells none (a pseudo-terminal).
int Unread(int fd) {
  int bytes = 0;
  return fd >= 0 && ioctl(fd, SIOCOUTQ, &bytes) == 0 ? bytes : 0;
}

// 30 MB of letters typed at once right after the title's Enter, while the
// door is busy for a moment: on telnet the caller's send buffer holds the
// whole burst, so the door finds the link never empty until the burst is
// read. Then a hangup. The door's peak resident set before the burst and
// after it, how long the door took to read the burst, its CPU meanwhile, and
// how long after the hangup it ended.
void DoorBurst(benchmark::State& state) {
  constexpr int kBurstBytes = 30 << 20;
  for (auto _ : state) {
    NodeFolder node;
    BbsCaller caller(LinkOf(state), {});
    const int socket = LinkOf(state) == DoorLink::Telnet ? CallerSocket() : -1;
    if (socket >= 0 && setsockopt(socket, SOL_SOCKET, SO_SNDBUFFORCE, &kBurstBytes, sizeof kBurstBytes) != 0)
      setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kBurstBytes, sizeof kBurstBytes);
    if (!LogoShown(caller, state)) return;
    caller.Run(500ms);
    caller.Type("x");
    caller.RunUntilText(kTitleShown, 10s);
    caller.Run(500ms);
    const double before = PeakResidentMb(caller.pid());
    kill(caller.pid(), SIGSTOP);
    std::atomic<bool> sent = false;
    std::thread burst([&] {
      caller.Type("\r");
      caller.Send(std::string(size_t(kBurstBytes), 'a'));
      sent = true;
    });
    std::this_thread::sleep_for(500ms);
    const double cpuBefore = CpuSeconds(caller.pid());
    const auto start = BbsCaller::Clock::now();
    kill(caller.pid(), SIGCONT);
    caller.RunUntil([&] { return sent && Unread(socket) == 0; }, 300s);
    burst.join();
    const double readSeconds = std::chrono::duration<double>(BbsCaller::Clock::now() - start).count();
    const double burstCpu = CpuSeconds(caller.pid()) - cpuBefore;
    caller.Run(2s);
    const double peak = PeakResidentMb(caller.pid());
    caller.HangUp();
    const auto [status, took] = caller.WaitForEnd(60s);
    state.counters["rss_before_mb"] = before;
    state.counters["rss_peak_mb"] = peak;
    state.counters["burst_read_s"] = readSeconds;
    state.counters["burst_cpu_s"] = burstCpu;
    state.counters["hangup_to_end_ms"] = std::chrono::duration<double, std::milli>(took).count();
    state.counters["ended_by_hangup"] = WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP;
  }
}
BENCHMARK(DoorBurst)->ArgName("telnet")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
