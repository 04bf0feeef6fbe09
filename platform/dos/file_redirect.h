// One file name of the program sent elsewhere: when the program opens that
// name for writing, a new file is made at a path chosen at that moment,
// never an existing file and never through a link. Where the path is taken
// (another run made it first), the path of the next copy is tried. The door
// puts each caller's application into the sysop's folder this way.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// path(copy) names the file's path for copy 1, 2, 3 and so on.
void RedirectNewFile(std::string name, std::function<std::string(int copy)> path);
// The path for that copy of a file of that name opened for writing now, if
// the name is redirected.
std::optional<std::string> RedirectedPath(std::string_view name, int copy);
