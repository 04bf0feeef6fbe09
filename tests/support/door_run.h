// The built program run as a door with no caller to answer: standard input
// from /dev/null, standard output and error kept in out.txt and err.txt of
// the current folder. For the ends that come before the caller sees
// anything.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

inline std::string ContentsOf(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct DoorEnd {
  int status = 0;  // the wait status
  std::string out, err;
};

// Exit code of a door whose prepare found that the setting it needs cannot
// be made here.
inline constexpr int kNoSetting = 126;

// Runs bcv-app with the arguments; handle stays open in it, and prepare runs
// in it before the program (false: the setting cannot be made). A door that
// does not end within 10 s is killed.
inline DoorEnd RunDoor(
    const std::vector<std::string>& arguments, int handle = -1,
    const std::function<bool()>& prepare = [] { return true; }) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    if (handle >= 0) fcntl(handle, F_SETFD, 0);
    if (!prepare()) _exit(kNoSetting);
    std::vector<char*> argv = {const_cast<char*>("bcv-app")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(BCV_APP_BINARY, argv.data());
    _exit(127);
  }
  DoorEnd end;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(pid, &end.status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > limit) {
      kill(pid, SIGKILL);
      waitpid(pid, &end.status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  end.out = ContentsOf("out.txt");
  end.err = ContentsOf("err.txt");
  return end;
}
