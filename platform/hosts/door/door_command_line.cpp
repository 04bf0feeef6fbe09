#include "platform/hosts/door/door_command_line.h"

#include <charconv>

namespace {

constexpr int kMostIdleMinutes = 24 * 60;

bool IsDoorOption(const std::string& argument) {
  return argument == "--door" || argument == "--applications" || argument == "--idle-minutes" ||
         argument == "--socket";
}

}  // namespace

bool AsksForDoor(const std::vector<std::string>& arguments) {
  return !arguments.empty() && IsDoorOption(arguments[0]);
}

DoorCommandLine ParseDoorCommandLine(const std::vector<std::string>& arguments) {
  DoorCommandLine line;
  bool door = false;
  size_t i = 0;
  for (; i < arguments.size() && IsDoorOption(arguments[i]); i += 2) {
    const std::string& option = arguments[i];
    if (i + 1 >= arguments.size()) {
      line.error = option + " needs a value";
      return line;
    }
    const std::string& value = arguments[i + 1];
    if (option == "--door") {
      line.dropFile = value;
      door = true;
    } else if (option == "--applications") {
      line.applications = value;
    } else if (option == "--socket") {
      if (value != "telnet" && value != "raw") {
        line.error = "--socket takes telnet or raw";
        return line;
      }
      line.telnet = value == "telnet";
    } else {
      int minutes = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), minutes);
      if (error != std::errc{} || end != value.data() + value.size() || minutes < 1 || minutes > kMostIdleMinutes) {
        line.error = "--idle-minutes takes a number of minutes from 1 to 1440";
        return line;
      }
      line.idleMinutes = minutes;
    }
  }
  if (!door) line.error = "--applications, --idle-minutes and --socket go with --door DROPFILE";
  line.programArguments.assign(arguments.begin() + long(i), arguments.end());
  return line;
}
