// Everything the door checks before it takes the caller: its command line,
// the sysop's folder for the applications (that an application can be
// written there), the drop file and the socket handed over (a caller's
// connection, and whether it carries telnet). Nothing is sent to the
// caller, and nothing is left on the disk, when a check fails.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/hosts/door/door_command_line.h"
#include "platform/hosts/door/door_host.h"

// Exit codes of a door that cannot start.
inline constexpr int kDoorUsageExit = 64;     // the command line or the folder
inline constexpr int kDropFileUnusableExit = 66;  // the drop file or what it names
inline constexpr int kApplicationsUnwritableExit = 73;  // no application can be written in the folder

struct DoorStart {
  std::optional<DoorSettings> settings;  // empty: the door does not start
  std::string error;                     // one line for standard error
  int exitCode = 0;
  bool asciiOnly = false;  // the caller's terminal shows no ANSI
  std::vector<std::string> programArguments;
};

// Reads and checks; where the door starts, the program names itself without
// its folder (no path of the board reaches the caller's screen), and with an
// applications folder, the program's application file goes there under a
// name of its own.
DoorStart StartDoor(const DoorCommandLine& commandLine);

// Tells a caller whose terminal shows no ANSI that the door needs it.
void TellAsciiCaller(const DoorSettings& settings);
