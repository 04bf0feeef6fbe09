#include "platform/dos/dos_random.h"

uint32_t randomSeed = 0;

uint16_t RandomBelow(uint16_t n) {
  randomSeed = randomSeed * 134775813u + 1u;
  return uint16_t((uint64_t(randomSeed) * n) >> 32);
}
