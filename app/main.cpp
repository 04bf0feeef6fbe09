// bcv-app: runs the application generator in the terminal.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/end_line.h"
#include "app/main_sequence.h"
#include "app/usage.h"
#include "platform/dos/dos_program.h"
#include "platform/hosts/terminal/terminal_host.h"

namespace {
constexpr int kNotATerminal = 64;  // sysexits' EX_USAGE: used in a way it cannot run
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && AsksForHelp(arguments[0])) {
    std::fwrite(kUsageText.data(), 1, kUsageText.size(), stdout);
    return 0;
  }
  if (!arguments.empty() && arguments[0] == "--version") {
    std::printf("bcv-app %s\n", BCV_VERSION);
    return 0;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "bcv-app: standard input and output must be a terminal\n");
    return kNotATerminal;
  }
  TerminalHost host;
  const int code = host.Run([&](Host& h) { return RunProgram(h, arguments, MainSequence); });
  if (code != 0) std::fprintf(stderr, "%s\n", EndLine(code).c_str());
  return code;
}
