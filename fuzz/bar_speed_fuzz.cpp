// Any text as the bar-speed argument, checked against a second reading of
// the same form with std::from_chars: a valid number gives its low 16 bits
// and no error position; anything else gives 0 and a position inside the
// text or just behind it.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/bar_speed.h"

namespace {

// The 32-bit pattern of a valid argument, or none.
std::optional<uint32_t> Pattern(std::string_view text) {
  text = text.substr(0, 255);
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const bool hex = !text.empty() && text[0] == '$';
  if (hex) text.remove_prefix(1);
  if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, hex ? 16 : 10);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (hex) {
    if (value > 0xFFFFFFFFu) return std::nullopt;
    return negative ? 0u - uint32_t(value) : uint32_t(value);
  }
  if (value > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
  return negative ? 0u - uint32_t(value) : uint32_t(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const BarSpeed speed = ParseBarSpeed(text);
  if (const std::optional<uint32_t> pattern = Pattern(text)) {
    if (speed.errorPosition != 0 || speed.value != int16_t(uint16_t(*pattern))) std::abort();
  } else {
    if (speed.value != 0 || speed.errorPosition < 1 ||
        speed.errorPosition > std::min<size_t>(size, 255) + 1) {
      std::abort();
    }
  }
  return 0;
}
