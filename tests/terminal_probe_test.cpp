// The built program on a pseudo-terminal that plays a terminal: what it asks
// of the terminal, what it switches on from the answers, and what it switches
// off again.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

// The logo's last row: once it is drawn the colour bands start and wait for
// a key; the first key typed then ends them and is echoed on the title screen.
constexpr char kLogoShown[] = "P R O D U C T i O N S";

class FakeTerminal {
 public:
  FakeTerminal(const char* term, bool kitty) : kitty_(kitty) {
    winsize size{30, 100, 0, 0};
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", term, 1);
      setenv("COLORTERM", "truecolor", 1);
      execl(BCV_APP_BINARY, "bcv-app", nullptr);
      _exit(127);
    }
  }
  ~FakeTerminal() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(fd_);
  }

  // Reads the program's output for a while, answering its questions as the
  // terminal would: the device attributes always, the rest if it speaks them.
  void Run(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      char bytes[65536];
      const ssize_t n = read(fd_, bytes, sizeof bytes);
      if (n <= 0) return;
      const std::string chunk(bytes, size_t(n));
      output += chunk;
      if (kitty_ && chunk.find("\x1b[?u") != std::string::npos) Send("\x1b[?0u");
      if (kitty_ && chunk.find("\x1b[?2026$p") != std::string::npos) Send("\x1b[?2026;2$y");
      if (chunk.find("\x1b[c") != std::string::npos) Send("\x1b[?62;22c");
    }
  }
  // Runs until the output holds text (at most 30 s), then a little longer.
  void RunUntil(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (output.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) Run(50);
    Run(300);
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // Ends the program with a signal; returns how it ended.
  int Terminate() {
    kill(pid_, SIGTERM);
    Run(300);
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return status;
  }

  std::string output;

 private:
  bool kitty_;
  int fd_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
};

TEST(TerminalProbe, KittyTerminalGetsTheKeyboardFlagsAndSynchronizedFrames) {
  FakeTerminal terminal("xterm-kitty", true);
  terminal.RunUntil(kLogoShown);
  EXPECT_NE(terminal.output.find("\x1b[>31u"), std::string::npos) << "flags 1+2+4+8+16 pushed";
  terminal.output.clear();
  // "ok" as presses and releases, with Shift held for the K.
  terminal.Send("\x1b[111u\x1b[111;1:3u\x1b[57441;2u\x1b[107;2u\x1b[107;2:3u\x1b[57441;1:3u");
  terminal.Run(300);
  const size_t frame = terminal.output.find("\x1b[?2026h");
  ASSERT_NE(frame, std::string::npos) << "frames in synchronized output";
  EXPECT_NE(terminal.output.find('o', frame), std::string::npos);
  EXPECT_NE(terminal.output.find('K', frame), std::string::npos) << "Shift held by its own events";
  EXPECT_NE(terminal.output.find("\x1b[?2026l", frame), std::string::npos);
  const int status = terminal.Terminate();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_NE(terminal.output.find("\x1b[<u"), std::string::npos) << "flags popped";
  EXPECT_NE(terminal.output.find("\x1b[?2004l"), std::string::npos) << "bracketed paste off";
}

TEST(TerminalProbe, PlainTerminalGetsNeither) {
  FakeTerminal terminal("xterm", false);
  terminal.RunUntil(kLogoShown);
  terminal.Send("ok");
  terminal.Run(300);
  EXPECT_NE(terminal.output.find('o'), std::string::npos);
  EXPECT_NE(terminal.output.find('k'), std::string::npos);
  EXPECT_EQ(terminal.output.find("\x1b[>"), std::string::npos);
  EXPECT_EQ(terminal.output.find("\x1b[?2026h"), std::string::npos);
  terminal.Terminate();
  EXPECT_EQ(terminal.output.find("\x1b[<u"), std::string::npos);
}

}  // namespace
