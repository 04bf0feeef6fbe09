#include "platform/hosts/terminal/size_hold.h"

#include <poll.h>

#include <cerrno>

#include "platform/hosts/terminal/size_notice.h"
#include "platform/hosts/ansi/terminal_signals.h"
#include "platform/machine/frame.h"

namespace {

// A change of size that no signal told (its handler not yet in place) is
// seen at the latest after this long.
constexpr int kSizeCheckIntervalMs = 500;

}  // namespace

winsize TerminalSizeOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return size;
}

bool TerminalTooSmall(int fd) {
  const winsize size = TerminalSizeOf(fd);
  if (size.ws_col == 0 || size.ws_row == 0) return false;
  return size.ws_col < kTextColumns || size.ws_row < kTextRows;
}

void WaitUntilLargeEnough(int in, int out, const std::function<void(std::string_view)>& write,
                          const std::function<void()>& readInput) {
  winsize shown{};
  bool changed = true;
  while (TerminalTooSmall(out)) {
    const winsize size = TerminalSizeOf(out);
    if (changed || size.ws_col != shown.ws_col || size.ws_row != shown.ws_row) {
      write(SizeNoticeBytes(size.ws_col, size.ws_row));
      shown = size;
    }
    pollfd fds[2] = {{in, POLLIN, 0}, {TerminalChangeFd(), POLLIN, 0}};
    // A failing poll is one on the input: the read tells the hangup.
    const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, kSizeCheckIntervalMs);
    if (ready < 0 ? errno != EINTR : fds[0].revents != 0) readInput();
    changed = TakeTerminalChange();
  }
}
