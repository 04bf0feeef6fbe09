// bcv-app: runs the application generator in the terminal or in a window.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/end_line.h"
#include "app/main_sequence.h"
#include "app/usage.h"
#include "platform/dos/dos_program.h"
#include "platform/hosts/terminal/terminal_host.h"
#ifdef BCV_WINDOW
#include "platform/hosts/window/window_host.h"
#endif

namespace {
constexpr int kNotATerminal = 64;  // sysexits' EX_USAGE: used in a way it cannot run
constexpr int kNoWindow = 69;      // sysexits' EX_UNAVAILABLE: no window can be had
}  // namespace

// Runs the program in a window; kNoWindow where none can open.
static int RunInWindow(const std::vector<std::string>& arguments) {
#ifdef BCV_WINDOW
  WindowHost host;
  std::string error;
  if (!host.Open(error)) {
    std::fprintf(stderr, "bcv-app: cannot open a window: %s\n", error.c_str());
    return kNoWindow;
  }
  const int code = host.Run([&](Host& h) { return RunProgram(h, arguments, MainSequence); });
  if (code != 0) std::fprintf(stderr, "%s\n", EndLine(code).c_str());
  return code;
#else
  (void)arguments;
  std::fprintf(stderr, "bcv-app: built without the window (SDL2)\n");
  return kNoWindow;
#endif
}

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && AsksForHelp(arguments[0])) {
    std::fwrite(kUsageText.data(), 1, kUsageText.size(), stdout);
    return 0;
  }
  if (!arguments.empty() && arguments[0] == "--version") {
    std::printf("bcv-app %s\n", BCV_VERSION);
    return 0;
  }
  if (!arguments.empty() && arguments[0] == "--window") {
    arguments.erase(arguments.begin());
    return RunInWindow(arguments);
  }
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
#ifdef BCV_WINDOW
  // Started from a desktop launcher: no terminal, but a display.
  if (!terminal && DisplayAvailable()) return RunInWindow(arguments);
#endif
  if (!terminal) {
    std::fprintf(stderr, "bcv-app: standard input and output must be a terminal\n");
    return kNotATerminal;
  }
  TerminalHost host;
  const int code = host.Run([&](Host& h) { return RunProgram(h, arguments, MainSequence); });
  if (code != 0) std::fprintf(stderr, "%s\n", EndLine(code).c_str());
  return code;
}
