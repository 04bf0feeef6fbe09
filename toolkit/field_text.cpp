#include "toolkit/field_text.h"

#include <algorithm>

namespace {
constexpr int kMaxText = 255;
}

std::string Blanks(int n) { return std::string(size_t(std::clamp(n, 0, kMaxText)), ' '); }

std::string PadField(std::string_view text, int width) {
  width = std::clamp(width, 0, kMaxText);
  std::string result(text.substr(0, size_t(width)));
  if (int(result.size()) < width) result += Blanks(width - int(result.size()));
  std::replace(result.begin(), result.end(), '\0', ' ');
  return result;
}
