// Mixing two dots by a weight: each of their four bytes (0x00RRGGBB, or any
// layout of four 8-bit channels) by itself, exact to the 256th.
#pragma once

#include <cstdint>

// a and b mixed, weight 256ths of b (0..256).
inline uint32_t MixDots(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t even = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
  const uint32_t odd = (((a >> 8) & 0xFF00FF) * keep + ((b >> 8) & 0xFF00FF) * weight) & 0xFF00FF00;
  return even | odd;
}

// out[x] = MixDots(a[x], b[x], weight) for count dots, several at a time
// where the compiler has vector types.
void MixRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, int count);
