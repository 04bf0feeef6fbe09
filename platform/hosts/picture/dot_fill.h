// Filling a span of dots with one dot, two at a time: WebAssembly without
// vector instructions stores one 32-bit dot at a time in a plain fill, and
// the picture hosts fill most of their dots run by run.
#pragma once

#include <cstdint>
#include <cstring>

inline void FillDots(uint32_t* from, uint32_t* to, uint32_t dot) {
  const uint64_t two = uint64_t(dot) << 32 | dot;
  for (; to - from >= 8; from += 8) {
    std::memcpy(from, &two, 8);
    std::memcpy(from + 2, &two, 8);
    std::memcpy(from + 4, &two, 8);
    std::memcpy(from + 6, &two, 8);
  }
  for (; to - from >= 2; from += 2) std::memcpy(from, &two, 8);
  if (from < to) *from = dot;
}
