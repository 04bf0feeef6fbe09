// The door's command line: --door DROPFILE, --applications DIR,
// --idle-minutes N and --socket telnet|raw in any order, then the program's
// own arguments (the bar speed). Door mode is chosen by these options only.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct DoorCommandLine {
  std::string dropFile;
  std::optional<std::string> applications;
  int idleMinutes = 5;
  // What the board's socket carries, as the sysop says: telnet (true) or
  // the caller's bytes raw; unsaid: as the board is known to do.
  std::optional<bool> telnet;
  std::vector<std::string> programArguments;
  std::string error;  // set when the command line is not one
};

// Whether the arguments ask for the door: they begin with one of its options.
bool AsksForDoor(const std::vector<std::string>& arguments);
DoorCommandLine ParseDoorCommandLine(const std::vector<std::string>& arguments);
