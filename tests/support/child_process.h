// A child process for tests: forked to run a function (which may replace it
// with a program), its end awaited with a time limit, and killed if it still
// runs when the test is done with it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A built program and the arguments it is started with.
struct Program {
  const char* binary;
  std::vector<std::string> arguments = {};
};

// Replaces the process with the program; exit code 127 where it cannot.
[[noreturn]] inline void Exec(const Program& program) {
  std::vector<char*> argv = {const_cast<char*>("bcv-app")};
  for (const std::string& argument : program.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.binary, argv.data());
  _exit(127);
}

class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // Forks; the child runs `run` and ends with the code it returns.
  explicit ChildProcess(const std::function<int()>& run) : pid_(fork()) {
    if (pid_ == 0) _exit(run());
  }
  ~ChildProcess() {
    if (!Exited()) Kill();
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int signal) const {
    if (pid_ > 0 && !exited_) kill(pid_, signal);
  }
  void Kill() {
    if (pid_ <= 0 || exited_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    exited_ = true;
  }
  // Whether it has ended; its wait status is then status(). A stop of a
  // traced child is no end (and is taken: a tracer asks no one else).
  bool Exited() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (!exited_ && waitpid(pid_, &status, WNOHANG) == pid_ && !WIFSTOPPED(status)) {
      status_ = status;
      exited_ = true;
    }
    return exited_;
  }
  int status() const { return status_; }

  // Waits for the end, at most limit; its wait status, or nothing while it runs.
  std::optional<int> WaitForExit(Clock::duration limit) {
    const auto until = Clock::now() + limit;
    while (!Exited() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!Exited()) return std::nullopt;
    return status_;
  }

 private:
  pid_t pid_;
  bool exited_ = false;
  int status_ = 0;
};
