#include "platform/dos/file_redirect.h"

#include <utility>

namespace {

std::string redirectedName;
std::function<std::string(int)> redirectedPath;

}  // namespace

void RedirectNewFile(std::string name, std::function<std::string(int copy)> path) {
  redirectedName = std::move(name);
  redirectedPath = std::move(path);
}

std::optional<std::string> RedirectedPath(std::string_view name, int copy) {
  if (!redirectedPath || name != redirectedName) return std::nullopt;
  return redirectedPath(copy);
}
