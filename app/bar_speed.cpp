#include "app/bar_speed.h"

namespace {

constexpr size_t kMaxTextLength = 255;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

BarSpeed Failure(size_t index) { return {0, uint16_t(index + 1)}; }

}  // namespace

BarSpeed ParseBarSpeed(std::string_view text) {
  text = text.substr(0, kMaxTextLength);  // a text holds at most 255 characters
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  uint32_t pattern = 0;
  if (i < text.size() && text[i] == '$') {
    ++i;
    const size_t first = i;
    uint64_t value = 0;
    for (; i < text.size() && HexValue(text[i]) >= 0; ++i) {
      value = value * 16 + uint64_t(HexValue(text[i]));
      if (value > 0xFFFFFFFFu) return Failure(i);
    }
    if (i == first || i < text.size()) return Failure(i);
    pattern = uint32_t(value);
    if (negative) pattern = 0u - pattern;
  } else {
    const size_t first = i;
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      value = value * 10 + uint64_t(text[i] - '0');
      if (value > limit) return Failure(i);
    }
    if (i == first || i < text.size()) return Failure(i);
    pattern = negative ? 0u - uint32_t(value) : uint32_t(value);
  }
  return {int16_t(uint16_t(pattern & 0xFFFF)), 0};
}
