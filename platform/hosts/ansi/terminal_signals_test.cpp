// The terminal given back when a signal ends or stops the process, with the
// terminal host in a child on a pseudo-terminal:
// after a crash by stack overflow, on SIGTERM and SIGHUP while the terminal
// reads nothing, and after a stop while the host gives the terminal back.
#include "platform/hosts/ansi/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/hosts/terminal/terminal_host.h"
#include "tests/support/program_on_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

// The child's run: what it does once the host has taken the terminal.
using ChildRun = int (*)(Host&);

// The host in a child on a pseudo-terminal, in a session of its own
// without a controlling terminal: its end hangs nothing up, so what it wrote
// last is still there to be read.
ProgramOnTerminal HostInAChild(ChildRun run) {
  return ProgramOnTerminal(
      {.session = Session::Detached, .environment = {{"TERM", "xterm"}, {"COLORTERM", "truecolor"}}}, [run] {
        TerminalHost host;
        return host.Run(run);
      });
}

// The answers of a terminal with the kitty keyboard protocol.
std::vector<ProgramOnTerminal::Answer> KittyAnswers(bool deviceAttributes = true) {
  std::vector<ProgramOnTerminal::Answer> answers = {{"\x1b[?u", "\x1b[?0u"}};
  if (deviceAttributes) answers.push_back({kAskDeviceAttributes, kXtermAttributes});
  return answers;
}

// Reads until the output holds text after from, at most 10 s; false also
// once the child has ended without it.
bool ReadUntil(ProgramOnTerminal& child, const std::string& text, size_t from = 0) {
  const auto holds = [&] { return child.output.find(text, from) != std::string::npos; };
  child.ReadUntil([&] { return holds() || child.Exited(); }, std::chrono::seconds(10));
  return holds();
}

// Waits until the child has written something: the host has taken the
// terminal and its handlers are in place.
bool WaitUntilWritten(const ProgramOnTerminal& child) {
  const auto until = Clock::now() + std::chrono::seconds(10);
  for (int waiting = 0; waiting == 0 && Clock::now() < until;) {
    ioctl(child.terminal(), FIONREAD, &waiting);
    if (waiting == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return Clock::now() < until;
}

// The test's own descriptor on the child's side of the pseudo-terminal, a
// description of its own (its flags are not the child's): to fill the
// terminal and to see its settings after the child has gone.
struct ChildSide {
  explicit ChildSide(const ProgramOnTerminal& child)
      : fd(open(ptsname(child.terminal()), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  ~ChildSide() { close(fd); }
  const int fd;
};

// The terminal stops reading: what the child writes from now on waits.
// The kernel moves what waits along in steps and refuses a large write
// before a small one, so the terminal is full only once it has taken
// nothing, not even a byte, for a while.
void FillTheTerminal(const ChildSide& side) {
  const std::string bytes(4096, 'x');
  for (const size_t size : {4096, 256, 16, 1}) {
    for (bool took = true; took;) {
      took = false;
      while (write(side.fd, bytes.data(), size) > 0) took = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

// The terminal has the settings it had before the host took it.
bool SettingsPutBack(const ProgramOnTerminal& child, const ChildSide& side) {
  const termios& before = child.settingsAtStart();
  termios now{};
  if (tcgetattr(side.fd, &now) != 0) return false;
  return now.c_lflag == before.c_lflag && now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag;
}

volatile bool endless = true;

// Uses up the stack: every call keeps a frame the compiler cannot drop.
int Deeper(int depth) {
  volatile char frame[512];
  frame[0] = char(depth);
  if (!endless) return 0;
  return Deeper(depth + 1) + frame[0];
}

// The handler has no stack left but its own: the terminal is given back all
// the same, and the process still ends by the crash.
TEST(TerminalSignals, AStackOverflowGivesTheTerminalBack) {
  ProgramOnTerminal child = HostInAChild([](Host&) { return Deeper(0); });
  const ChildSide side(child);
  child.answers = KittyAnswers();
  const int status = child.WaitForExit(std::chrono::seconds(20)).value_or(-1);
  ASSERT_NE(status, -1) << "still running";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
  const size_t taken = child.output.find("\x1b[?2004h");
  ASSERT_NE(taken, std::string::npos);
  EXPECT_NE(child.output.find("\x1b[?2004l", taken), std::string::npos) << "bracketed paste left on";
  EXPECT_NE(child.output.find("\x1b[<u", taken), std::string::npos) << "keyboard flags left pushed";
  EXPECT_TRUE(SettingsPutBack(child, side));
}

int WaitForEver(Host& host) {
  for (;;) host.WaitUntil(host.NowUs() + 1'000'000, WaitKind::Input);
}

// A terminal that answers no question and then reads nothing more: what the
// handler writes cannot go, and the signal ends the process all the same,
// promptly, with the terminal's settings put back.
TEST(TerminalSignals, AnEndingSignalEndsPromptlyWhenTheTerminalReadsNothing) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ProgramOnTerminal child = HostInAChild(WaitForEver);
    const ChildSide side(child);
    child.answers = KittyAnswers(false);
    ASSERT_TRUE(WaitUntilWritten(child));
    FillTheTerminal(side);
    const auto sent = Clock::now();
    child.Signal(signal);
    const int status = child.WaitForExit(std::chrono::seconds(5), false).value_or(-1);
    ASSERT_NE(status, -1) << "still running 5 s after the signal";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_LT(Clock::now() - sent, std::chrono::seconds(1));
    EXPECT_TRUE(SettingsPutBack(child, side));
  }
}

int UntilQ(Host& host) {
  for (;;) {
    if (const std::optional<KeyEvent> event = host.PollKey()) {
      if (!event->release && event->keystroke && (*event->keystroke & 0xFF) == 'q') return 0;
      continue;
    }
    host.WaitUntil(host.NowUs() + 10'000, WaitKind::Input);
  }
}

// A stop while the host waits for the terminal's last answer: after the
// continue the terminal stays given back, and the modes the host switched on
// stay off.
TEST(TerminalSignals, AStopDuringTheEndLeavesTheTerminalGivenBack) {
  ProgramOnTerminal child = HostInAChild(UntilQ);
  const ChildSide side(child);
  child.answers = KittyAnswers();
  ASSERT_TRUE(ReadUntil(child, "\x1b[>31u"));
  child.answers = KittyAnswers(false);  // the host waits for its last answer
  ASSERT_TRUE(child.Send("\x1b[113u\x1b[113;1:3u"));  // q pressed and released
  ASSERT_TRUE(ReadUntil(child, "\x1b[<u"));
  const size_t givenBack = child.output.rfind("\x1b[<u");
  ASSERT_TRUE(ReadUntil(child, kAskDeviceAttributes, givenBack));
  child.Signal(SIGTSTP);
  ASSERT_TRUE(ReadUntil(child, "\x1b[<u", givenBack + 1)) << "the stop gives the terminal back";
  child.Signal(SIGCONT);
  const int status = child.WaitForExit(std::chrono::seconds(10)).value_or(-1);
  ASSERT_NE(status, -1) << "still running";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_LT(child.output.rfind("\x1b[?2004h"), child.output.rfind("\x1b[?2004l")) << "bracketed paste on";
  EXPECT_LT(child.output.rfind("\x1b[>31u"), child.output.rfind("\x1b[<u")) << "keyboard flags pushed";
  EXPECT_TRUE(SettingsPutBack(child, side));
}

}  // namespace
