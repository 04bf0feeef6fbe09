#include "toolkit/long_int.h"

#include <string>

int32_t ParseLongInt(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c != ' ') digits += c;
  }
  if (const size_t point = digits.find('.'); point != std::string::npos) digits.resize(point);
  if (digits.size() >= 10 && digits > "2147483648") return 0;

  uint32_t sign = 1;
  if (!digits.empty() && digits[0] == '-') {
    if (digits.size() == 1) return 0;
    sign = uint32_t(-1);
  }
  // Unsigned arithmetic: sum, place and result wrap around like 32-bit registers.
  uint32_t sum = 0;
  uint32_t place = 1;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it < '0' || *it > '9') continue;
    sum += uint32_t(*it - '0') * place;
    place *= 10;
  }
  return int32_t(sum * sign);
}
