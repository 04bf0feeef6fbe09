#include "platform/hosts/picture/dot_quads.h"

#include "platform/hosts/picture/sharp_scale.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BCV_DOT_QUADS 1
#endif

#ifdef BCV_DOT_QUADS

namespace {

__attribute__((target("ssse3"))) void ShuffleAndMix(const uint32_t* row, const DotQuad* quads, size_t count,
                                                    uint32_t* out) {
  const __m128i lowBytes = _mm_set1_epi16(0x00FF), highBytes = _mm_set1_epi16(int16_t(0xFF00));
  const __m128i whole = _mm_set1_epi16(256);
  for (size_t i = 0; i < count; ++i, out += 4) {
    const DotQuad& quad = quads[i];
    const __m128i dots = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + quad.base));
    const __m128i a =
        _mm_shuffle_epi8(dots, _mm_loadu_si128(reinterpret_cast<const __m128i*>(quad.first.data())));
    const __m128i b =
        _mm_shuffle_epi8(dots, _mm_loadu_si128(reinterpret_cast<const __m128i*>(quad.second.data())));
    const __m128i ofB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quad.weight.data()));
    const __m128i ofA = _mm_sub_epi16(whole, ofB);
    const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(a, lowBytes), ofA),
                                                     _mm_mullo_epi16(_mm_and_si128(b, lowBytes), ofB)),
                                       8);
    const __m128i high = _mm_and_si128(
        _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(a, 8), ofA), _mm_mullo_epi16(_mm_srli_epi16(b, 8), ofB)),
        highBytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(low, high));
  }
}

bool CanShuffle() {
  static const bool can = __builtin_cpu_supports("ssse3");
  return can;
}

}  // namespace

#endif

std::vector<DotQuad> QuadsOf(const ScaleTap* taps, int count, int sourceWidth) {
  std::vector<DotQuad> quads;
#ifdef BCV_DOT_QUADS
  if (!CanShuffle()) return quads;
  for (int x = 0; x + 4 <= count; x += 4) {
    DotQuad quad;
    quad.base = taps[x].first;
    if (quad.base + 4 > sourceWidth) break;  // the load would leave the row
    for (int dot = 0; dot < 4; ++dot) {
      const ScaleTap& tap = taps[x + dot];
      const int first = tap.first - quad.base, second = tap.second - quad.base;
      if (first < 0 || first > 3 || second < 0 || second > 3) return quads;
      for (int byte = 0; byte < 4; ++byte) {
        quad.first[size_t(dot * 4 + byte)] = uint8_t(first * 4 + byte);
        quad.second[size_t(dot * 4 + byte)] = uint8_t(second * 4 + byte);
      }
      quad.weight[size_t(dot * 2)] = quad.weight[size_t(dot * 2 + 1)] = uint16_t(tap.weight);
    }
    quads.push_back(quad);
  }
#else
  (void)taps, (void)count, (void)sourceWidth;
#endif
  return quads;
}

void ScaleByQuads(const uint32_t* row, const std::vector<DotQuad>& quads, uint32_t* out) {
#ifdef BCV_DOT_QUADS
  if (!quads.empty()) ShuffleAndMix(row, quads.data(), quads.size(), out);
#else
  (void)row, (void)quads, (void)out;
#endif
}
