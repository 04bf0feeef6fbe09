// The run time's pseudo-random generator: a 32-bit linear congruential
// generator, seed := seed * 134775813 + 1 (mod 2^32); RandomBelow(n) takes
// the new seed as a fraction of 2^32 and scales it to 0..n-1.
#pragma once

#include <cstdint>

extern uint32_t randomSeed;  // 0 when the program is loaded

uint16_t RandomBelow(uint16_t n);
