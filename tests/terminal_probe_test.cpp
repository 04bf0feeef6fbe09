// The built program on a pseudo-terminal that plays a terminal: what it asks
// of the terminal, what it switches on from the answers, and what it switches
// off again; and the end when the terminal goes away.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/temporary_directory.h"

namespace {

// The logo's last row: once it is drawn the colour bands start and wait for
// a key; the first key typed then ends them and is echoed on the title screen.
constexpr char kLogoShown[] = "P R O D U C T i O N S";

// Whether the pseudo-terminal is the program's controlling terminal (which
// sends it SIGHUP when the terminal goes), or only its input and output, as
// for a program started without one.
enum class Session { Controlling, Detached };

class FakeTerminal {
 public:
  FakeTerminal(const char* term, bool kitty, Session session = Session::Controlling,
               unsigned short cols = 100, unsigned short rows = 30)
      : kitty_(kitty) {
    winsize size{rows, cols, 0, 0};
    int terminal = -1;
    if (openpty(&fd_, &terminal, nullptr, nullptr, &size) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      if (session == Session::Controlling) ioctl(terminal, TIOCSCTTY, 0);
      for (int fd : {0, 1, 2}) dup2(terminal, fd);
      close(terminal);
      close(fd_);
      setenv("TERM", term, 1);
      setenv("COLORTERM", "truecolor", 1);
      execl(BCV_APP_BINARY, "bcv-app", nullptr);
      _exit(127);
    }
    close(terminal);
  }
  ~FakeTerminal() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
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
  void Type(const std::string& keys) {
    for (char c : keys) {
      Send(std::string(1, c));
      Run(10);
    }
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
  // The terminal goes away (its window is closed): how the program ended,
  // or 0 when it still runs after 10 s; and how long it took.
  int Close(std::chrono::milliseconds& took) {
    close(fd_);
    fd_ = -1;
    const auto closed = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - closed > std::chrono::seconds(10)) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closed);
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
  EXPECT_EQ(terminal.output.find("\x1b[>31u"), std::string::npos);
  EXPECT_EQ(terminal.output.find("\x1b[?2026h"), std::string::npos);
  terminal.Terminate();
  EXPECT_EQ(terminal.output.find("\x1b[<u"), std::string::npos);
}

std::string ApplicationFile() {
  std::ifstream in("BRINE.APP", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KeysAtTheHandle : public TemporaryDirectoryTest {};

// Alt+Shift+P is Esc and P, which arrive in one read over a link: a key like
// any other (a line answer ignores it), and the keys after it are typed.
TEST_F(KeysAtTheHandle, AltShiftPEatsNoInput) {
  FakeTerminal terminal("xterm", false);
  terminal.RunUntil(kLogoShown);
  terminal.Type("\r");
  terminal.RunUntil("andle");
  terminal.Type("ab");
  terminal.Send("\x1bP");
  terminal.Run(100);
  terminal.Type("cd\r");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ApplicationFile().find("Handle:") == std::string::npos && std::chrono::steady_clock::now() < until) {
    terminal.Run(50);
  }
  EXPECT_TRUE(ApplicationFile().ends_with("\r\nHandle: abcd\r\n")) << ApplicationFile();
}

class TerminalGone : public TemporaryDirectoryTest {};

// With a controlling terminal the kernel sends SIGHUP; without one the
// program finds its input ended. Either way it ends promptly by SIGHUP (a
// shell sees 129), and the answers given are in the file.
TEST_F(TerminalGone, TheProgramEndsAsByHangupWithTheAnswersKept) {
  for (const Session session : {Session::Controlling, Session::Detached}) {
    const char* name = session == Session::Controlling ? "controlling terminal" : "no controlling terminal";
    std::remove("BRINE.APP");
    FakeTerminal terminal("xterm", false, session);
    terminal.RunUntil(kLogoShown);
    terminal.Type("\r");         // ends the bands and passes the title
    terminal.RunUntil("andle");  // the first question, its H and colon in other colours
    terminal.Type("Zed\rAnn\r");
    const std::string answers = "Handle: Zed\r\nFirst Name: Ann\r\n";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ApplicationFile().find(answers) == std::string::npos && std::chrono::steady_clock::now() < until) {
      terminal.Run(50);
    }
    std::chrono::milliseconds took{};
    const int status = terminal.Close(took);
    ASSERT_NE(status, 0) << name << ": still running 10 s after the terminal went";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << name << ": status " << status;
    EXPECT_NE(ApplicationFile().find(answers), std::string::npos) << name;
    std::printf("%s: ended %lld ms after the terminal went\n", name, static_cast<long long>(took.count()));
  }
}

// Without a controlling terminal, also while the colour bands roll and while
// a terminal too small holds the run.
TEST_F(TerminalGone, TheProgramEndsAlsoInTheBandsAndInTheSizeHold) {
  const struct {
    const char* at;
    unsigned short cols, rows;
    const char* shown;
  } cases[] = {
      {"colour bands", 100, 30, kLogoShown},
      {"size hold", 60, 20, "needs 80x25"},
  };
  for (const auto& c : cases) {
    FakeTerminal terminal("xterm", false, Session::Detached, c.cols, c.rows);
    terminal.RunUntil(c.shown);
    std::chrono::milliseconds took{};
    const int status = terminal.Close(took);
    ASSERT_NE(status, 0) << c.at << ": still running 10 s after the terminal went";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << c.at << ": status " << status;
    std::printf("%s: ended %lld ms after the terminal went\n", c.at, static_cast<long long>(took.count()));
  }
}

}  // namespace
