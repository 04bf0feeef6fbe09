// Sharp scaling of the picture to any size: as if it were first enlarged by
// whole factors with nearest dots (to at least the target's size) and then
// brought to the target by linear filtering. At whole multiples that is
// nearest alone; otherwise only the edges between dots are blended, one
// output row or column at most, so the picture is never blurred.
#pragma once

#include <cstdint>
#include <vector>

// One output position along an axis: a mix of two neighbouring source dots.
struct ScaleTap {
  int first = 0, second = 0;
  uint32_t weight = 0;  // of the second, 0..256
};

// The taps of an axis of `from` source dots shown as `to` dots.
std::vector<ScaleTap> SharpTaps(int from, int to);

// Scales source (sourceWidth x sourceHeight, 0x00RRGGBB) to width x height
// into out, whose rows are pitch dots apart.
void ScaleSharp(const uint32_t* source, int sourceWidth, int sourceHeight, int width, int height,
                uint32_t* out, int pitch);
