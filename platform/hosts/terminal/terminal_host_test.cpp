// The terminal host on a pseudo-terminal, in a child process whose
// controlling terminal it is: the size hold stops the host's clocks and keeps
// the keys typed meanwhile.
#include "platform/hosts/terminal/terminal_host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/program_on_terminal.h"

namespace {

using namespace std::chrono_literals;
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

TEST(TerminalHostSizeHold, TheClocksStandStillAndTypedKeysWait) {
  int results[2], begun[2];
  ASSERT_EQ(pipe(results), 0);
  ASSERT_EQ(pipe(begun), 0);
  // The terminal's side answers the host's probe as a plain terminal does.
  ProgramOnTerminal terminal(PtyOptions{}, [&] {
    Seen seen;
    TerminalHost host;
    host.Run([&](Host& h) {
      [[maybe_unused]] const ssize_t told = write(begun[1], "", 1);
      seen = WatchUntilQ(h);
      return 0;
    });
    const std::string report = seen.keys + " " + std::to_string(seen.hostUs) + " " +
                               std::to_string(seen.localUs) + " " + std::to_string(seen.realUs) + "\n";
    [[maybe_unused]] const ssize_t n = write(results[1], report.data(), report.size());
    return 0;
  });
  ASSERT_GE(terminal.pid(), 0);
  close(results[1]);
  close(begun[1]);
  terminal.answers = {{kAskDeviceAttributes, kXtermAttributes}};
  // The run begins a little after the page is taken: a change of size in
  // between is held while the host takes the terminal, before the run
  // reads its clocks.
  const auto runBegun = [&begun] {
    pollfd p{begun[0], POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  };
  const auto waitFor = [&terminal](const std::string& text) { return terminal.ReadUntil(text, 10s); };
  const auto resize = [&terminal](unsigned short cols, unsigned short rows) {
    terminal.searchFrom = terminal.output.size();
    terminal.Resize(cols, rows);
  };
  ASSERT_TRUE(waitFor("\x1b[H"));  // the page taken
  ASSERT_TRUE(terminal.ReadUntil(runBegun, 10s));
  close(begun[0]);
  ASSERT_TRUE(terminal.Send("a"));
  resize(60, 20);
  ASSERT_TRUE(waitFor("bcv-app needs 80x25."));
  ASSERT_TRUE(terminal.Send("b"));
  terminal.ReadFor(1500ms);
  resize(100, 30);
  ASSERT_TRUE(waitFor("\x1b[2J"));  // the page drawn again
  ASSERT_TRUE(terminal.Send("q"));
  ASSERT_TRUE(terminal.WaitForExit(30s));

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
