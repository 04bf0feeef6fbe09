// The built program on a pseudo-terminal that reads 50 KB a second, as a
// thin line does: the colour bands must not queue up behind the program,
// so that the key that ends them shows its effect at once.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kLogoShown[] = "P R O D U C T i O N S";
constexpr size_t kBytesPerTick = 500;  // every 10 ms: 50 KB a second
constexpr auto kTick = std::chrono::milliseconds(10);

class SlowTerminal {
 public:
  SlowTerminal() {
    winsize size{30, 100, 0, 0};
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      execl(BCV_APP_BINARY, "bcv-app", nullptr);
      _exit(127);
    }
  }
  ~SlowTerminal() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(fd_);
  }

  // Reads at the link's pace until the output holds text or the time is up;
  // answers the device attribute questions in the order they are read.
  bool ReadUntil(const std::string& text, Clock::duration limit) {
    const auto end = Clock::now() + limit;
    auto tick = Clock::now();
    while (Clock::now() < end) {
      if (output.find(text, searchFrom) != std::string::npos) return true;
      tick += kTick;
      std::this_thread::sleep_until(tick);
      ReadTick();
    }
    return output.find(text, searchFrom) != std::string::npos;
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  std::string output;
  size_t searchFrom = 0;

 private:
  void ReadTick() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return;
    char bytes[kBytesPerTick];
    const ssize_t n = read(fd_, bytes, sizeof bytes);
    if (n <= 0) return;
    const size_t before = output.size() < 2 ? 0 : output.size() - 2;
    output.append(bytes, size_t(n));
    for (size_t at = output.find("\x1b[c", before); at != std::string::npos;
         at = output.find("\x1b[c", at + 1))
      Send("\x1b[?62;22c");
  }

  int fd_ = -1;
  pid_t pid_ = -1;
};

TEST(SlowLink, AKeyEndsTheBarsWithin200Ms) {
  SlowTerminal terminal;
  ASSERT_TRUE(terminal.ReadUntil(kLogoShown, std::chrono::seconds(30)));
  terminal.searchFrom = terminal.output.size();
  terminal.ReadUntil("never", std::chrono::seconds(1));
  const size_t bandBytes = terminal.output.size() - terminal.searchFrom;
  EXPECT_GT(bandBytes, 40'000u) << "the bands fill the link";

  terminal.searchFrom = terminal.output.size();
  const auto pressed = Clock::now();
  terminal.Send("z");
  ASSERT_TRUE(terminal.ReadUntil("z", std::chrono::seconds(5)));
  const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
  EXPECT_LT(latency.count(), 200) << "the key's echo on the title screen";
  std::printf("slow link: %zu bytes of bands in 1 s, key to echo %lld ms\n", bandBytes,
              static_cast<long long>(latency.count()));
}

}  // namespace
