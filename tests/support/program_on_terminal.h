// A program in a child process, with a terminal played at the far side of a
// descriptor: a pseudo-terminal of a given size, or one end of a connection.
// The terminal reads the program's output at a chosen pace and answers the
// questions it finds in it, in the order it reads them; it takes a new size
// and goes away when told. The test types, signals the program and awaits
// its end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/device_attributes.h"

// Whether the pseudo-terminal is the program's controlling terminal (which
// sends it SIGHUP when the terminal goes), or only its input and output, as
// for a program started without one.
enum class Session { Controlling, Detached };

struct PtyOptions {
  unsigned short cols = 100, rows = 30;
  Session session = Session::Controlling;
  // Set in the child; an empty value unsets.
  std::vector<std::pair<std::string, std::string>> environment = {};
  // Runs in the child last, before the program.
  std::function<void()> prepare = [] {};
  // The text area in pixels, as a terminal tells the kernel (0: not told).
  unsigned short xpixels = 0, ypixels = 0;
};

class ProgramOnTerminal {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kTick = std::chrono::milliseconds(10);
  struct Answer {
    std::string question, answer;
  };

  // The program, or a function run in the child (its result the exit code),
  // on a new pseudo-terminal that is its standard input, output and error.
  ProgramOnTerminal(const PtyOptions& options, const Program& program)
      : ProgramOnTerminal(options, [&program]() -> int { Exec(program); }) {}
  ProgramOnTerminal(const PtyOptions& options, const std::function<int()>& run) {
    winsize size{options.rows, options.cols, options.xpixels, options.ypixels};
    int side = -1;
    if (openpty(&fd_, &side, nullptr, nullptr, &size) != 0) return;
    fcntl(fd_, F_SETFD, FD_CLOEXEC);
    tcgetattr(side, &settingsAtStart_);
    child_.emplace([&] {
      close(fd_);
      setsid();
      if (options.session == Session::Controlling) ioctl(side, TIOCSCTTY, 0);
      for (int fd : {0, 1, 2}) dup2(side, fd);
      if (side > 2) close(side);
      for (const auto& [name, value] : options.environment) {
        if (value.empty())
          unsetenv(name.c_str());
        else
          setenv(name.c_str(), value.c_str(), 1);
      }
      options.prepare();
      return run();
    });
    close(side);
  }
  // On the terminal's end of a connection whose other end the child
  // inherits; run puts that end where the program finds it.
  ProgramOnTerminal(int terminal, int programEnd, const std::function<int()>& run) : fd_(terminal) {
    child_.emplace([&] {
      close(fd_);
      return run();
    });
    close(programEnd);
  }
  ~ProgramOnTerminal() {
    child_.reset();
    if (fd_ >= 0) close(fd_);
  }
  ProgramOnTerminal(const ProgramOnTerminal&) = delete;
  ProgramOnTerminal& operator=(const ProgramOnTerminal&) = delete;

  // Reads until until() holds or the time is up, then what has come
  // meanwhile; whether it held.
  bool ReadUntil(const std::function<bool()>& until, Clock::duration limit) {
    const auto end = Clock::now() + limit;
    for (auto tick = Clock::now(); !until() && Clock::now() < end;) {
      if (bytesPerTick > 0) {
        tick += kTick;
        std::this_thread::sleep_until(tick);
        Read();
      } else if (!Readable(std::min(Clock::now() + kTick, end)) || Read() == 0) {
        // Nothing came, or the far side has gone and nothing will.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    Read();
    return until();
  }
  // Reads until the output from searchFrom on holds text, or the time is up.
  bool ReadUntil(std::string_view text, Clock::duration limit) {
    return ReadUntil([&] { return output.find(text, searchFrom) != std::string::npos; }, limit);
  }
  void ReadFor(Clock::duration time) {
    ReadUntil([] { return false; }, time);
  }
  // Reads what has come, at most what the terminal takes in a tick; how much.
  size_t Read() {
    const size_t most = bytesPerTick > 0 ? bytesPerTick : size_t(1) << 20;
    std::string bytes(std::min<size_t>(most, 65536), '\0');
    size_t got = 0;
    while (got < most && Readable(Clock::now())) {
      const ssize_t n = read(fd_, bytes.data(), std::min(bytes.size(), most - got));
      if (n <= 0) break;
      got += size_t(n);
      Take(std::string_view(bytes.data(), size_t(n)));
    }
    return got;
  }

  bool Send(std::string_view bytes) {
    return fd_ >= 0 && write(fd_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  }
  // Sends the keys one at a time, reading for pause after each; whether all went.
  bool Type(std::string_view keys, Clock::duration pause = kTick) {
    bool sent = true;
    for (const char key : keys) {
      sent = Send(std::string_view(&key, 1)) && sent;
      ReadFor(pause);
    }
    return sent;
  }
  // Sends a key and reads until its echo arrives; the time that took (the
  // longest there is where it never came).
  Clock::duration KeyToEcho(char key, Clock::duration limit) {
    searchFrom = output.size();
    const auto pressed = Clock::now();
    if (!Send(std::string_view(&key, 1)) || !ReadUntil(std::string_view(&key, 1), limit)) {
      return Clock::duration::max();
    }
    return Clock::now() - pressed;
  }
  // The terminal takes a new size (the program gets SIGWINCH).
  void Resize(unsigned short cols, unsigned short rows) {
    const winsize size{rows, cols, 0, 0};
    ioctl(fd_, TIOCSWINSZ, &size);
  }
  // The terminal goes away: its side closes.
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  void Signal(int signal) const {
    if (child_) child_->Signal(signal);
  }
  void Kill() {
    if (child_) child_->Kill();
  }
  // Whether the program has ended; its wait status is then status().
  bool Exited() { return !child_ || child_->Exited(); }
  int status() const { return child_ ? child_->status() : 0; }
  pid_t pid() const { return child_ ? child_->pid() : -1; }
  // Waits for the end, at most limit, reading meanwhile (and then what the
  // program left) unless told not to; its wait status, or nothing while it runs.
  std::optional<int> WaitForExit(Clock::duration limit, bool reading = true) {
    if (!child_) return std::nullopt;
    if (!reading) return child_->WaitForExit(limit);
    ReadUntil([this] { return Exited(); }, limit);
    if (!Exited()) return std::nullopt;
    return status();
  }

  // The terminal's descriptor, for what a test does to it beyond reading and writing.
  int terminal() const { return fd_; }
  // The pseudo-terminal's settings before the program started.
  const termios& settingsAtStart() const { return settingsAtStart_; }

  std::string output;     // all the terminal has read
  size_t searchFrom = 0;  // where ReadUntil looks for its text
  // What the terminal answers: each question once, also where it came in
  // two reads, in the order it reads them.
  std::vector<Answer> answers;
  size_t bytesPerTick = 0;  // what the terminal reads each tick; 0: all that comes
  // Sees each piece read, after the answers to it.
  std::function<void(std::string_view)> onRead;

 private:
  bool Readable(Clock::time_point until) const {
    if (fd_ < 0) return false;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, int(std::max<int64_t>(0, wait.count()))) > 0 && (p.revents & POLLIN);
  }

  void Take(std::string_view bytes) {
    answeredUpTo_ = std::min(answeredUpTo_, output.size());  // where the test cleared the output
    output.append(bytes);
    for (const Answer& answer : answers) {
      const size_t overlap = answer.question.size() - 1;
      const size_t unseen = answeredUpTo_ > overlap ? answeredUpTo_ - overlap : 0;
      for (size_t at = output.find(answer.question, unseen); at != std::string::npos;
           at = output.find(answer.question, at + 1)) {
        Send(answer.answer);
      }
    }
    answeredUpTo_ = output.size();
    if (onRead) onRead(bytes);
  }

  int fd_ = -1;
  std::optional<ChildProcess> child_;
  termios settingsAtStart_{};
  size_t answeredUpTo_ = 0;
};
