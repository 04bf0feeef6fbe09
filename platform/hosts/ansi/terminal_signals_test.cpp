// The terminal given back when a signal ends or stops the process, with the
// terminal host in a child on a pseudo-terminal:
// after a crash by stack overflow, on SIGTERM and SIGHUP while the terminal
// reads nothing, and after a stop while the host gives the terminal back.
#include "platform/hosts/ansi/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/hosts/terminal/terminal_host.h"

namespace {

using Clock = std::chrono::steady_clock;

// The child's run: what it does once the host has taken the terminal.
using ChildRun = int (*)(Host&);

// The host in a child on a pseudo-terminal. The test holds the terminal's
// side (the master) and a descriptor of its own on the child's side, to see
// the terminal's settings after the child has gone.
class HostOnTerminal {
 public:
  explicit HostOnTerminal(ChildRun run) {
    winsize size{30, 100, 0, 0};
    int terminal = -1;
    if (openpty(&master_, &terminal, nullptr, nullptr, &size) != 0) return;
    tcgetattr(terminal, &before_);
    pid_ = fork();
    if (pid_ == 0) {
      // A session of its own, without a controlling terminal: its end hangs
      // nothing up, so what it wrote last is still there to be read.
      setsid();
      for (int fd : {0, 1, 2}) dup2(terminal, fd);
      close(terminal);
      close(master_);
      setenv("TERM", "xterm", 1);
      setenv("COLORTERM", "truecolor", 1);
      TerminalHost host;
      _exit(host.Run(run));
    }
    // A description of its own: its flags are not the child's.
    side_ = open(ttyname(terminal), O_RDWR | O_NOCTTY | O_NONBLOCK);
    close(terminal);
  }
  ~HostOnTerminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(side_);
    close(master_);
  }

  // Reads what the child wrote for up to ms, answering the host's questions
  // as a terminal with the kitty keyboard protocol does. False once the
  // child has ended.
  bool Read(int ms) {
    for (pollfd fd{master_, POLLIN, 0}; poll(&fd, 1, ms) > 0; ms = 0) {
      char bytes[4096];
      const ssize_t n = read(master_, bytes, sizeof bytes);
      if (n <= 0) break;
      output.append(bytes, size_t(n));
      Answer();
    }
    return !Ended();
  }
  // Reads until the output holds text after from, at most 10 s.
  bool ReadUntil(const std::string& text, size_t from = 0) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (output.find(text, from) == std::string::npos && Clock::now() < until && Read(10)) {
    }
    return output.find(text, from) != std::string::npos;
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // Waits until the child has written something: the host has taken the
  // terminal and its handlers are in place.
  bool WaitUntilWritten() {
    const auto until = Clock::now() + std::chrono::seconds(10);
    for (int waiting = 0; waiting == 0 && Clock::now() < until;) {
      ioctl(master_, FIONREAD, &waiting);
      if (waiting == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Clock::now() < until;
  }
  // The terminal stops reading: what the child writes from now on waits.
  // The kernel moves what waits along in steps and refuses a large write
  // before a small one, so the terminal is full only once it has taken
  // nothing, not even a byte, for a while.
  void FillTheTerminal() {
    const std::string bytes(4096, 'x');
    for (const size_t size : {4096, 256, 16, 1}) {
      for (bool took = true; took;) {
        took = false;
        while (write(side_, bytes.data(), size) > 0) took = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  }
  void Signal(int signal) { kill(pid_, signal); }
  // How the child ended, reading meanwhile (and what it left) if asked to;
  // -1 if it still runs after limit.
  int Status(Clock::duration limit, bool reading = true) {
    const auto until = Clock::now() + limit;
    while (!Ended() && Clock::now() < until) {
      if (reading) {
        Read(5);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    if (reading) Read(0);
    return Ended() ? status_ : -1;
  }
  // The terminal has the settings it had before the host took it.
  bool SettingsPutBack() const {
    termios now{};
    if (tcgetattr(side_, &now) != 0) return false;
    return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag;
  }

  std::string output;
  bool answerAttributes = true;

 private:
  void Answer() {
    if (output.find("\x1b[?u", answered_) != std::string::npos) Type("\x1b[?0u");
    if (answerAttributes && output.find("\x1b[c", answered_) != std::string::npos) Type("\x1b[?62;22c");
    answered_ = output.size();
  }
  bool Ended() {
    if (pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
    return pid_ < 0;
  }

  int master_ = -1, side_ = -1;
  pid_t pid_ = -1;
  int status_ = 0;
  termios before_{};
  size_t answered_ = 0;
};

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
  HostOnTerminal child([](Host&) { return Deeper(0); });
  const int status = child.Status(std::chrono::seconds(20));
  ASSERT_NE(status, -1) << "still running";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
  const size_t taken = child.output.find("\x1b[?2004h");
  ASSERT_NE(taken, std::string::npos);
  EXPECT_NE(child.output.find("\x1b[?2004l", taken), std::string::npos) << "bracketed paste left on";
  EXPECT_NE(child.output.find("\x1b[<u", taken), std::string::npos) << "keyboard flags left pushed";
  EXPECT_TRUE(child.SettingsPutBack());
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
    HostOnTerminal child(WaitForEver);
    child.answerAttributes = false;
    ASSERT_TRUE(child.WaitUntilWritten());
    child.FillTheTerminal();
    const auto sent = Clock::now();
    child.Signal(signal);
    const int status = child.Status(std::chrono::seconds(5), false);
    ASSERT_NE(status, -1) << "still running 5 s after the signal";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_LT(Clock::now() - sent, std::chrono::seconds(1));
    EXPECT_TRUE(child.SettingsPutBack());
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
  HostOnTerminal child(UntilQ);
  ASSERT_TRUE(child.ReadUntil("\x1b[>31u"));
  child.answerAttributes = false;  // the host waits for its last answer
  child.Type("\x1b[113u\x1b[113;1:3u");  // q pressed and released
  ASSERT_TRUE(child.ReadUntil("\x1b[<u"));
  const size_t givenBack = child.output.rfind("\x1b[<u");
  ASSERT_TRUE(child.ReadUntil("\x1b[c", givenBack));
  child.Signal(SIGTSTP);
  ASSERT_TRUE(child.ReadUntil("\x1b[<u", givenBack + 1)) << "the stop gives the terminal back";
  child.Signal(SIGCONT);
  const int status = child.Status(std::chrono::seconds(10));
  ASSERT_NE(status, -1) << "still running";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_LT(child.output.rfind("\x1b[?2004h"), child.output.rfind("\x1b[?2004l")) << "bracketed paste on";
  EXPECT_LT(child.output.rfind("\x1b[>31u"), child.output.rfind("\x1b[<u")) << "keyboard flags pushed";
  EXPECT_TRUE(child.SettingsPutBack());
}

}  // namespace
