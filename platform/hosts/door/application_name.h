// The name of a caller's application in the sysop's folder:
// YYYYMMDD-HHMMSS-N-ALIAS.APP, node N, the alias in letters, digits, - and _
// only, so that no alias can name a path or a device. Copy 2 and after (a
// second caller of that alias on that node in the same second) end in
// ALIAS.2.APP and so on: the dot is never in an alias.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

std::string ApplicationFileName(const std::tm& localTime, int node, std::string_view alias, int copy);
