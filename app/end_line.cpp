#include "app/end_line.h"

#include "app/bar_speed.h"
#include "platform/dos/dos_program.h"

namespace {
constexpr int kBarSpeedRejected = 1;
constexpr int kOperatorBreak = 255;
}  // namespace

std::string EndLine(int exitCode) {
  if (exitCode == 0) return {};
  std::string cause = RunErrorCause();
  if (cause.empty()) {
    if (exitCode == kBarSpeedRejected) {
      cause = kIllegalBarSpeed;
    } else if (exitCode == kOperatorBreak) {
      cause = "terminated by Ctrl-Break";
    } else {
      cause = "ended with code " + std::to_string(exitCode);
    }
  }
  return "bcv-app: " + cause;
}
