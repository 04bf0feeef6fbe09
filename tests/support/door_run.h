// The built program run as a door with no caller to answer: standard input
// from /dev/null, standard output and error kept in out.txt and err.txt of
// the current folder. For the ends that come before the caller sees
// anything.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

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
  ChildProcess door([&] {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    if (handle >= 0) fcntl(handle, F_SETFD, 0);
    if (!prepare()) return kNoSetting;
    Exec({BCV_APP_BINARY, arguments});
  });
  DoorEnd end;
  if (!door.WaitForExit(std::chrono::seconds(10))) door.Kill();
  end.status = door.status();
  end.out = ContentsOf("out.txt");
  end.err = ContentsOf("err.txt");
  return end;
}
