// Sharp scaling of the picture to any size: as if it were first enlarged by
// whole factors with nearest dots (to at least the target's size) and then
// brought to the target by linear filtering. At whole multiples that is
// nearest alone; otherwise only the edges between dots are blended, one
// output row or column at most, so the picture is never blurred.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/hosts/picture/dot_quads.h"

// One output position along an axis: a mix of two neighbouring source dots.
struct ScaleTap {
  int first = 0, second = 0;
  uint32_t weight = 0;  // of the second, 0..256
  friend bool operator==(const ScaleTap&, const ScaleTap&) = default;
};

// The whole factor an axis of `from` dots is first enlarged by to reach `to`.
int SharpFactor(int from, int to);

// The taps of an axis of `from` source dots shown as `to` dots.
std::vector<ScaleTap> SharpTaps(int from, int to);

// The output rows firstRow..endRow-1 that show anything of the source rows
// firstSource..endSource-1.
struct RowSpan {
  int firstRow = 0, endRow = 0;
};
RowSpan RowsShowing(int from, int to, int firstSource, int endSource);
// The same from the taps down the height, worked out before.
RowSpan RowsShowing(const std::vector<ScaleTap>& taps, int firstSource, int endSource);

// One source size brought to one target size, its taps worked out once.
// Rows are scaled along the width once each (where the width changes at
// all), then copied or mixed down the height.
class SharpScale {
 public:
  SharpScale(int sourceWidth, int sourceHeight, int width, int height);

  // Scales source (0x00RRGGBB, or any layout of four 8-bit channels) and
  // writes its rows firstRow..endRow-1 (all by default) to out, whose rows
  // are pitch dots apart, starting with firstRow.
  void Scale(const uint32_t* source, uint32_t* out, int pitch, int firstRow = 0, int endRow = -1);
  RowSpan RowsShowing(int firstSource, int endSource) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // An output dot along a row that mixes two source dots.
  struct Blend {
    int at = 0;
    ScaleTap tap;
  };
  const uint32_t* ScaledRow(const uint32_t* source, int sourceRow, int other);

  int sourceWidth_, width_, height_;
  // Along a row: its first output dots four at a time, as far as they can
  // be; for the others, the source dot each shows (the first of a mix), then
  // the mixes.
  std::vector<DotQuad> quads_;
  int quadDots_ = 0;
  std::vector<int> nearest_;
  std::vector<Blend> blends_;
  std::vector<ScaleTap> down_;
  // The two source rows last scaled along the width, kept for the next row.
  std::vector<uint32_t> scaled_[2];
  int scaledRow_[2] = {-1, -1};
};

// Scales source (sourceWidth x sourceHeight) to width x height, as
// SharpScale does, with taps worked out for this call.
void ScaleSharp(const uint32_t* source, int sourceWidth, int sourceHeight, int width, int height,
                uint32_t* out, int pitch, int firstRow = 0, int endRow = -1);
