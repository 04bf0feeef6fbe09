#include "platform/hosts/ansi/terminal_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

void TerminalWriter::Open(int fd) {
  Close();
  fd_ = fd;
  char path[PATH_MAX];
  if (ttyname_r(fd, path, sizeof path) != 0) return;
  const int own = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own < 0) return;
  fd_ = own;
  own_ = true;
}

void TerminalWriter::Close(int drainTimeoutMs) {
  Drain(drainTimeoutMs);
  pending_.clear();
  if (own_) close(fd_);
  own_ = false;
  fd_ = 1;
}

void TerminalWriter::Send(std::string_view bytes) {
  pending_ += bytes;
  Flush();
}

bool TerminalWriter::Flush() {
  size_t written = 0;
  while (written < pending_.size()) {
    const ssize_t n = write(fd_, pending_.data() + written, pending_.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (n <= 0) {
      written = pending_.size();  // the terminal is gone: nothing will reach it
      break;
    }
    written += size_t(n);
  }
  pending_.erase(0, written);
  return pending_.empty();
}

bool TerminalWriter::Drain(int timeoutMs) {
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (!Flush()) {
    int waitMs = -1;
    if (timeoutMs >= 0) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      const long elapsedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
      if (elapsedMs >= timeoutMs) return false;
      waitMs = int(timeoutMs - elapsedMs);
    }
    pollfd out{fd_, POLLOUT, 0};
    if (poll(&out, 1, waitMs) < 0 && errno != EINTR) return false;
  }
  return true;
}
