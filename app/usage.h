// The help and version texts of the command line.
#pragma once

#include <string_view>

extern const std::string_view kUsageText;

// Whether an argument asks for the usage text: /h, /H, /? or --help.
bool AsksForHelp(std::string_view argument);
