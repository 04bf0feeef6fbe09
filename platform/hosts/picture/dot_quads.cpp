/*
 * Turns scaling taps into shuffle tables, four output dots to a table, and mixes rows of dots with
 * them. QuadsOf stops at the first group that does not fit, so its quads cover the row from dot 0
 * without gaps, perhaps only in part or not at all. ScaleByQuads runs them over a row, in pairs
 * under AVX2 and what is left one by one under SSSE3. Without x86 and GCC or Clang, QuadsOf
 * returns no quads and ScaleByQuads writes nothing.
 */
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
  // Each 16-bit lane carries two bytes of a dot, mixed apart so that neither spills into the
  // other. A lane's two weights add up to 256, so a sum is at most 255 * 256 = 65280 and fits:
  // bytes 100 and 200 at weight 64 give 100 * 192 + 200 * 64 = 32000, and 32000 >> 8 = 125.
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
    // The high byte's result already lies in the upper half of its lane, so a mask drops the
    // fraction where the low byte needs a shift.
    const __m128i high = _mm_and_si128(
        _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(a, 8), ofA), _mm_mullo_epi16(_mm_srli_epi16(b, 8), ofB)),
        highBytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(low, high));
  }
}

// Sixteen bytes at first in the low half, sixteen at second in the high.
__attribute__((target("avx2"), always_inline)) inline __m256i Halves(const void* first, const void* second) {
  // The intrinsic takes the upper half's address before the lower's, hence the swapped order.
  return _mm256_loadu2_m128i(static_cast<const __m128i*>(second), static_cast<const __m128i*>(first));
}

// Two quads at a time, one in each half of 256-bit vectors, where the
// processor has AVX2: its byte shuffles work within each half.
__attribute__((target("avx2"))) size_t ShuffleAndMixPairs(const uint32_t* row, const DotQuad* quads,
                                                           size_t count, uint32_t* out) {
  const __m256i lowBytes = _mm256_set1_epi16(0x00FF), highBytes = _mm256_set1_epi16(int16_t(0xFF00));
  const __m256i whole = _mm256_set1_epi16(256);
  size_t i = 0;
  for (; i + 2 <= count; i += 2, out += 8) {
    const DotQuad &one = quads[i], &two = quads[i + 1];
    const __m256i dots = Halves(row + one.base, row + two.base);
    const __m256i a = _mm256_shuffle_epi8(dots, Halves(one.first.data(), two.first.data()));
    const __m256i b = _mm256_shuffle_epi8(dots, Halves(one.second.data(), two.second.data()));
    const __m256i ofB = Halves(one.weight.data(), two.weight.data());
    const __m256i ofA = _mm256_sub_epi16(whole, ofB);
    const __m256i low =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, lowBytes), ofA),
                                           _mm256_mullo_epi16(_mm256_and_si256(b, lowBytes), ofB)),
                          8);
    const __m256i high = _mm256_and_si256(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(a, 8), ofA),
                                                           _mm256_mullo_epi16(_mm256_srli_epi16(b, 8), ofB)),
                                          highBytes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(low, high));
  }
  return i;
}

bool CanPair() {
  static const bool can = __builtin_cpu_supports("avx2");
  return can;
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
  // ScaleByQuads does not ask for SSSE3 itself: the empty result here keeps it from running those
  // instructions.
  if (!CanShuffle()) return quads;
  for (int x = 0; x + 4 <= count; x += 4) {
    DotQuad quad;
    quad.base = taps[x].first;
    if (quad.base + 4 > sourceWidth) break;  // the load would leave the row
    for (int dot = 0; dot < 4; ++dot) {
      const ScaleTap& tap = taps[x + dot];
      const int first = tap.first - quad.base, second = tap.second - quad.base;
      // Quad i always writes output dots 4 * i to 4 * i + 3, so a group whose taps spread too wide
      // cannot be skipped; the quads end before it.
      if (first < 0 || first > 3 || second < 0 || second > 3) return quads;
      for (int byte = 0; byte < 4; ++byte) {
        // With first = 1, output dot 2 takes source bytes 4..7 into its bytes 8..11.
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
  const size_t paired = CanPair() ? ShuffleAndMixPairs(row, quads.data(), quads.size(), out) : 0;
  // The pairs leave an odd last quad: of 5 quads they do 4, and this call writes dots 16..19.
  if (paired < quads.size()) ShuffleAndMix(row, quads.data() + paired, quads.size() - paired, out + paired * 4);
#else
  (void)row, (void)quads, (void)out;
#endif
}
