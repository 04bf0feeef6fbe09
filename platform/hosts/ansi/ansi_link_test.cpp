// The link to a terminal at the far end of a real socket or pseudo-terminal
// while more keys wait than the machine has taken: its answers and its
// hangup are still read behind them.
#include "platform/hosts/ansi/ansi_link.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace {

class NoHost : public AnsiLink::Adapter {
 public:
  void LinkLost() override {}
};

// Keys beyond the room the link keeps for keys waiting to be taken.
const std::string kKeys(AnsiLink::kMostBytesWaiting + 4096, 'a');

struct Ends {
  int near = -1, far = -1;
};

Ends SocketEnds() {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return {};
  return {fds[0], fds[1]};
}

// The terminal's end raw, as a host sets it.
Ends PseudoTerminalEnds() {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  return {slave, master};
}

// The far end types bytes (as fast as the link reads them) and then, with
// hangUp, closes.
std::thread Typing(int far, std::string bytes, bool hangUp) {
  return std::thread([far, bytes = std::move(bytes), hangUp] {
    for (std::string_view rest = bytes; !rest.empty();) {
      const ssize_t n = write(far, rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(size_t(n));
    }
    if (hangUp) close(far);
  });
}

struct Link {
  const char* name;
  Ends (*open)();
};
constexpr Link kLinks[] = {{"socket", SocketEnds}, {"pseudo-terminal", PseudoTerminalEnds}};

// The terminal typed more than the link keeps before it answered the
// question: the answer is seen within the wait, and the keys it keeps are
// the first ones, as a full keyboard buffer keeps them.
TEST(AnsiLinkBehindKeys, AnAnswerBehindTheKeysIsSeen) {
  for (const Link& kind : kLinks) {
    SCOPED_TRACE(kind.name);
    const Ends ends = kind.open();
    ASSERT_GE(ends.near, 0);
    std::thread typing = Typing(ends.far, kKeys + "\x1b[?6c", false);
    NoHost host;
    AnsiLink link(host, AnsiLinkSettings{}, TerminalInput());
    link.Open(ends.near, ends.near);
    EXPECT_TRUE(link.AskAtStart(""));
    EXPECT_EQ(link.keys().replies().deviceClass, 6);
    size_t presses = 0;
    while (std::optional<KeyEvent> key = link.keys().Take(TerminalInput::kNever - 1)) presses += !key->release;
    EXPECT_GT(presses, 0u);
    EXPECT_LE(presses, AnsiLink::kMostBytesWaiting);
    typing.join();
    link.GiveBack("");
    close(ends.near);
    close(ends.far);
  }
}

// The terminal hangs up behind more keys than the link keeps: reading on
// sees the hangup, which ends the process as SIGHUP does.
TEST(AnsiLinkBehindKeysDeathTest, AHangupBehindTheKeysEndsTheProcess) {
  for (const Link& kind : kLinks) {
    SCOPED_TRACE(kind.name);
    EXPECT_EXIT(
        {
          const Ends ends = kind.open();
          if (ends.near < 0) std::_Exit(2);
          std::thread typing = Typing(ends.far, kKeys, true);
          NoHost host;
          AnsiLink link(host, AnsiLinkSettings{}, TerminalInput());
          link.Open(ends.near, ends.near);
          for (int i = 0; i < 100; ++i) {
            link.WaitUntil(AnsiLink::NowUs() + 10'000);
            link.ReadInput();
          }
          typing.join();
          std::_Exit(0);
        },
        testing::KilledBySignal(SIGHUP), "");
  }
}

}  // namespace
