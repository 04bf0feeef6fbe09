#include "platform/hosts/terminal/linux_console.h"

#include <sys/ioctl.h>

#include "platform/machine/pc_keyboard.h"

namespace {
constexpr char kGetShiftState = 6;
constexpr uint8_t kShift = 0x01, kAltGr = 0x02, kCtrl = 0x04, kAlt = 0x08, kShiftLeft = 0x10,
                  kShiftRight = 0x20;
}  // namespace

uint8_t BiosFlagsOfConsoleShiftState(uint8_t state) {
  uint8_t flags = 0;
  if (state & kShiftLeft) flags |= kLeftShiftFlag;
  if (state & kShiftRight) flags |= kRightShiftFlag;
  if ((state & kShift) && !(state & (kShiftLeft | kShiftRight))) flags |= kLeftShiftFlag;
  if (state & kCtrl) flags |= kCtrlFlag;
  if (state & (kAlt | kAltGr)) flags |= kAltFlag;
  return flags;
}

std::optional<uint8_t> LinuxConsoleShiftFlags(int fd) {
  char request = kGetShiftState;
  if (ioctl(fd, TIOCLINUX, &request) != 0) return std::nullopt;
  return BiosFlagsOfConsoleShiftState(uint8_t(request));
}
