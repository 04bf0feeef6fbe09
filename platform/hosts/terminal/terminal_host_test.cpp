// The terminal host on a pseudo-terminal, in a child process whose
// controlling terminal it is: the size hold stops the host's clocks and keeps
// the keys typed meanwhile.
#include "platform/hosts/terminal/terminal_host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int64_t RealUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// What the host saw from its start to the key q: the characters of the key
// presses, and how far its clocks and the real clock went meanwhile.
struct Seen {
  std::string keys;
  int64_t hostUs = 0, localUs = 0, realUs = 0;
};

Seen WatchUntilQ(Host& host) {
  Seen seen;
  const int64_t host0 = host.NowUs(), local0 = host.LocalTimeUs(), real0 = RealUs();
  while (seen.keys.find('q') == std::string::npos) {
    if (const std::optional<KeyEvent> event = host.PollKey()) {
      if (!event->release && event->keystroke) seen.keys += char(*event->keystroke & 0xFF);
      continue;
    }
    host.WaitUntil(host.NowUs() + 10'000, WaitKind::Input);
  }
  seen.hostUs = host.NowUs() - host0;
  seen.localUs = host.LocalTimeUs() - local0;
  seen.realUs = RealUs() - real0;
  return seen;
}

// The terminal's side: the master of the pseudo-terminal, answering the
// host's probe as a plain terminal does.
class TerminalSide {
 public:
  explicit TerminalSide(int master) : master_(master) {}
  // Reads until the output holds text, at most 10 s.
  bool WaitFor(const std::string& text) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (output_.find(text) == std::string::npos && Clock::now() < until) Read(20);
    return output_.find(text) != std::string::npos;
  }
  void Read(int ms) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, ms) <= 0) return;
    char bytes[4096];
    const ssize_t n = read(master_, bytes, sizeof bytes);
    if (n <= 0) return;
    const std::string chunk(bytes, size_t(n));
    if (chunk.find("\x1b[c") != std::string::npos) Type("\x1b[?62;22c");
    output_ += chunk;
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void Resize(unsigned short cols, unsigned short rows) {
    output_.clear();
    winsize size{rows, cols, 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
  }

 private:
  int master_;
  std::string output_;
};

TEST(TerminalHostSizeHold, TheClocksStandStillAndTypedKeysWait) {
  int results[2];
  ASSERT_EQ(pipe(results), 0);
  int master = -1;
  winsize size{30, 100, 0, 0};
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(child, 0);
  if (child == 0) {
    Seen seen;
    TerminalHost host;
    host.Run([&](Host& h) {
      seen = WatchUntilQ(h);
      return 0;
    });
    const std::string report = seen.keys + " " + std::to_string(seen.hostUs) + " " +
                               std::to_string(seen.localUs) + " " + std::to_string(seen.realUs) + "\n";
    [[maybe_unused]] const ssize_t n = write(results[1], report.data(), report.size());
    _exit(0);
  }
  close(results[1]);
  TerminalSide terminal(master);
  ASSERT_TRUE(terminal.WaitFor("\x1b[H"));  // the page taken
  terminal.Type("a");
  terminal.Resize(60, 20);
  ASSERT_TRUE(terminal.WaitFor("bcv-app needs 80x25."));
  terminal.Type("b");
  const auto heldUntil = Clock::now() + std::chrono::milliseconds(1500);
  while (Clock::now() < heldUntil) terminal.Read(20);
  terminal.Resize(100, 30);
  ASSERT_TRUE(terminal.WaitFor("\x1b[2J"));  // the page drawn again
  terminal.Type("q");
  while (waitpid(child, nullptr, WNOHANG) == 0) terminal.Read(20);
  close(master);

  char report[128] = {};
  ASSERT_GT(read(results[0], report, sizeof report - 1), 0);
  close(results[0]);
  char keys[16] = {};
  long long hostUs = 0, localUs = 0, realUs = 0;
  ASSERT_EQ(std::sscanf(report, "%15s %lld %lld %lld", keys, &hostUs, &localUs, &realUs), 4) << report;
  EXPECT_STREQ(keys, "abq");
  EXPECT_GE(realUs, 1'500'000);
  EXPECT_LE(hostUs, realUs - 1'500'000) << "the host's clock went on while held";
  EXPECT_LE(localUs, realUs - 1'500'000) << "the time of day went on while held";
  EXPECT_GE(localUs, hostUs - 100'000);
}

}  // namespace
