// A row scaled four output dots at a time with byte shuffles, where the
// processor has them (SSSE3 on x86): the four dots' taps fall among four
// source dots side by side, loaded at once, picked out twice (each dot's
// first and second) and mixed by each dot's own weight as MixDots mixes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct ScaleTap;

struct DotQuad {
  int base = 0;                               // the first of the four source dots
  std::array<uint8_t, 16> first{}, second{};  // the bytes of each dot's two source dots
  std::array<uint16_t, 8> weight{};           // each dot's weight, in both its halves
};

// The quads of a row's first output dots, as far as each one's taps fall
// among four source dots of the row; none where the processor cannot
// shuffle bytes.
std::vector<DotQuad> QuadsOf(const ScaleTap* taps, int count, int sourceWidth);

// Output dots 0..4 * quads.size()-1 of the row.
void ScaleByQuads(const uint32_t* row, const std::vector<DotQuad>& quads, uint32_t* out);
