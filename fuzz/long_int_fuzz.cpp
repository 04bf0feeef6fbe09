// Any text for ParseLongInt: blanks anywhere change nothing, and a plain
// number of up to nine digits, with or without a minus sign and a fraction,
// reads as std::from_chars reads it. Sum and place wrap around in 32 bits
// without undefined behaviour (UBSan watches).
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "toolkit/long_int.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int32_t result = ParseLongInt(text);
  std::string solid;
  for (char c : text) {
    if (c != ' ') solid += c;
  }
  if (ParseLongInt(solid) != result) std::abort();
  std::string_view number(solid);
  number = number.substr(0, number.find('.'));
  const size_t digits = number.size() - (number.starts_with('-') ? 1 : 0);
  if (digits >= 1 && digits <= 9 &&
      number.find_first_not_of("0123456789", number.size() - digits) == std::string::npos) {
    int32_t expected = 0;
    std::from_chars(number.data(), number.data() + number.size(), expected);
    if (result != expected) std::abort();
  }
  return 0;
}
