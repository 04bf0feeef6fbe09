// bcv-app: runs the application generator in the terminal it is started from, or has the window
// program run it.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/info_options.h"
#include "programs/run_on_host.h"
#include "platform/hosts/door/door_start.h"
#include "platform/hosts/host_exit_codes.h"
#include "platform/hosts/terminal/terminal_host.h"
#include "platform/hosts/window_program.h"

namespace {

// --picture MODE before the program's arguments: taken off them. None where
// the mode is not one of the three.
std::optional<PictureMode> TakePictureOption(std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0] != "--picture") return PictureMode::Auto;
  const std::string mode = arguments.size() > 1 ? arguments[1] : "";
  arguments.erase(arguments.begin(), arguments.begin() + std::min<ptrdiff_t>(2, ptrdiff_t(arguments.size())));
  if (mode == "auto") return PictureMode::Auto;
  if (mode == "cells") return PictureMode::Cells;
  if (mode == "all") return PictureMode::All;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::string_view option = arguments.empty() ? std::string_view() : arguments[0];
  if (PrintsInformation(option)) return 0;
  if (option == "--window") return RunWindowProgram({arguments.begin() + 1, arguments.end()});
  if (AsksForDoor(arguments)) {
    const DoorStart door = StartDoor(ParseDoorCommandLine(arguments));
    if (!door.settings) {
      std::fprintf(stderr, "bcv-app: %s\n", door.error.c_str());
      return door.exitCode;
    }
    if (door.asciiOnly) {
      TellAsciiCaller(*door.settings);
      return 0;
    }
    DoorHost host(*door.settings);
    return RunOnHost(host, door.programArguments);
  }
  std::vector<std::string> programArguments = arguments;
  const std::optional<PictureMode> pictureMode = TakePictureOption(programArguments);
  if (!pictureMode) {
    std::fprintf(stderr, "bcv-app: --picture takes auto, cells or all\n");
    return kNotATerminal;
  }
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  // Started from a desktop launcher: no terminal, but a display.
  if (!terminal && DisplayAvailable()) return RunWindowProgram(programArguments);
  if (!terminal) {
    std::fprintf(stderr, "bcv-app: standard input and output must be a terminal\n");
    return kNotATerminal;
  }
  TerminalHost host(*pictureMode);
  return RunOnHost(host, programArguments);
}
