#include "platform/hosts/door/application_name.h"

#include <cstdio>

namespace {

constexpr size_t kLongestAlias = 32;

bool Kept(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

std::string ApplicationFileName(const std::tm& localTime, int node, std::string_view alias, int copy) {
  std::string kept;
  for (const char c : alias) {
    if (Kept(c) && kept.size() < kLongestAlias) kept += c;
  }
  if (kept.empty()) kept = "caller";
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-", localTime.tm_year + 1900, localTime.tm_mon + 1,
                localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
  std::string name = stamp + std::to_string(node) + "-" + kept;
  if (copy > 1) {
    name += '.';
    name += std::to_string(copy);
  }
  return name + ".APP";
}
