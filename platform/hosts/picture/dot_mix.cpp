#include "platform/hosts/picture/dot_mix.h"

#include <cstring>

// Eight dots at a time as sixteen 16-bit lanes, each lane two bytes of a dot:
// the low byte and the high byte are mixed apart, as MixDots mixes them. The
// vector types compile to whatever vector instructions the target has (SSE2
// twice over, NEON, WebAssembly's), or to plain code; on x86 a second copy
// for AVX2 is chosen at load time where the processor has it.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__)) && defined(__ELF__)
__attribute__((target_clones("avx2", "default")))
#endif
void MixRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, int count) {
  int x = 0;
#if defined(__GNUC__) || defined(__clang__)
  using Lanes = uint16_t __attribute__((vector_size(32)));
  constexpr int kDots = int(sizeof(Lanes) / sizeof(uint32_t));
  const Lanes ofB = Lanes{} + uint16_t(weight), ofA = Lanes{} + uint16_t(256 - weight);
  for (; x + kDots <= count; x += kDots) {
    Lanes first, second;
    std::memcpy(&first, a + x, sizeof first);
    std::memcpy(&second, b + x, sizeof second);
    const Lanes low = ((first & 0xFF) * ofA + (second & 0xFF) * ofB) >> 8;
    const Lanes high = ((first >> 8) * ofA + (second >> 8) * ofB) & 0xFF00;
    const Lanes mixed = low | high;
    std::memcpy(out + x, &mixed, sizeof mixed);
  }
#endif
  for (; x < count; ++x) out[x] = MixDots(a[x], b[x], weight);
}
