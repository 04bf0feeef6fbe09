// bcv-app-window: runs the application generator in a window of its own (SDL2). bcv-app runs it
// for --window and where it has no terminal but a display; it takes bcv-app's arguments.
#include <cstdio>
#include <string>
#include <vector>

#include "app/info_options.h"
#include "programs/run_on_host.h"
#include "platform/hosts/host_exit_codes.h"
#include "platform/hosts/window/window_host.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && PrintsInformation(arguments[0])) return 0;
  WindowHost host;
  std::string error;
  if (!host.Open(error)) {
    std::fprintf(stderr, "bcv-app: cannot open a window: %s\n", error.c_str());
    return kNoWindow;
  }
  return RunOnHost(host, arguments);
}
