// The built program on a pseudo-terminal that plays a terminal: it reads the
// program's output at a chosen pace and answers the questions it finds in
// it, in the order it reads them.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class PtyTerminal {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kTick = std::chrono::milliseconds(10);
  struct Answer {
    std::string question, answer;
  };

  // The environment's variables named are set as given (an empty value
  // unsets); bytesPerTick is what the terminal reads each 10 ms.
  PtyTerminal(const char* binary, std::vector<std::pair<const char*, std::string>> environment,
              std::vector<Answer> answers, size_t bytesPerTick)
      : answers_(std::move(answers)), bytesPerTick_(bytesPerTick) {
    winsize size{30, 100, 0, 0};
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      for (const auto& [name, value] : environment) {
        if (value.empty())
          unsetenv(name);
        else
          setenv(name, value.c_str(), 1);
      }
      execl(binary, "bcv-app", nullptr);
      _exit(127);
    }
  }
  ~PtyTerminal() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(fd_);
  }

  // Sends a key and reads until its echo arrives; the time that took.
  Clock::duration KeyToEcho(char key, Clock::duration limit) {
    searchFrom = output.size();
    const auto pressed = Clock::now();
    if (!Send(std::string(1, key)) || !ReadUntil(std::string(1, key), limit)) return Clock::duration::max();
    return Clock::now() - pressed;
  }

  // Reads until the output from searchFrom on holds text, or the time is up.
  bool ReadUntil(const std::string& text, Clock::duration limit) {
    const auto end = Clock::now() + limit;
    auto tick = Clock::now();
    while (output.find(text, searchFrom) == std::string::npos && Clock::now() < end) {
      tick += kTick;
      std::this_thread::sleep_until(tick);
      ReadTick();
    }
    return output.find(text, searchFrom) != std::string::npos;
  }
  bool Send(const std::string& bytes) {
    return write(fd_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  }
  // The terminal takes a new size (the program gets SIGWINCH).
  void Resize(unsigned short cols, unsigned short rows) {
    const winsize size{rows, cols, 0, 0};
    ioctl(fd_, TIOCSWINSZ, &size);
  }

  // Sends the program a signal.
  void Signal(int signal) { kill(pid_, signal); }

  std::string output;
  size_t searchFrom = 0;

 private:
  void ReadTick() {
    std::string bytes(bytesPerTick_, '\0');
    for (size_t got = 0; got < bytesPerTick_;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) break;
      const ssize_t n = read(fd_, bytes.data(), bytesPerTick_ - got);
      if (n <= 0) break;
      output.append(bytes.data(), size_t(n));
      got += size_t(n);
      // Each question once, also where it came in two reads.
      for (const Answer& answer : answers_) {
        const size_t overlap = answer.question.size() - 1;
        const size_t unseen = answeredUpTo_ > overlap ? answeredUpTo_ - overlap : 0;
        for (size_t at = output.find(answer.question, unseen); at != std::string::npos;
             at = output.find(answer.question, at + 1)) {
          Send(answer.answer);
        }
      }
      answeredUpTo_ = output.size();
    }
  }

  std::vector<Answer> answers_;
  size_t bytesPerTick_;
  size_t answeredUpTo_ = 0;
  int fd_ = -1;
  pid_t pid_ = -1;
};
