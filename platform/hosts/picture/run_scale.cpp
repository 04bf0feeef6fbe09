#include "platform/hosts/picture/run_scale.h"

#include <algorithm>
#include <cstddef>

#include "platform/hosts/picture/dot_fill.h"
#include "platform/hosts/picture/dot_mix.h"

RunScale::RunScale(int sourceWidth, int sourceHeight, int width, int height)
    : sourceWidth_(std::max(sourceWidth, 1)), sourceHeight_(std::max(sourceHeight, 0)), width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      down_(SharpTaps(sourceHeight, height)),
      firstShowing_(size_t(sourceWidth_) + 1, width_),
      edgeDot_(size_t(sourceWidth_) + 1, -1),
      edgeWeight_(size_t(sourceWidth_) + 1, 0),
      rows_(size_t(sourceHeight_), std::vector<Run>{{0, 0}, {sourceWidth_, 0}}) {
  // The taps' first dots never fall back along the row, and a mix is of two
  // neighbours, at most one output dot for each edge between source dots.
  const std::vector<ScaleTap> across = SharpTaps(sourceWidth_, width_);
  int c = 0;
  for (int o = 0; o < width_; ++o) {
    const ScaleTap& tap = across[size_t(o)];
    for (; c <= tap.first; ++c) firstShowing_[size_t(c)] = o;
    if (tap.weight != 0) {
      edgeDot_[size_t(tap.second)] = o;
      edgeWeight_[size_t(tap.second)] = tap.weight;
    }
  }
}

RowSpan RunScale::RowsShowing(int firstSource, int endSource) const {
  return ::RowsShowing(down_, firstSource, endSource);
}

void RunScale::Scale(uint32_t* out, int pitch, int firstRow, int endRow) const {
  if (endRow < 0 || endRow > height_) endRow = height_;
  for (int y = std::max(firstRow, 0); y < endRow; ++y) {
    const ScaleTap& tap = down_[size_t(y)];
    uint32_t* row = out + std::ptrdiff_t(y - firstRow) * pitch;
    if (tap.weight == 0) {
      ScaleRow(rows_[size_t(tap.first)], row);
    } else {
      ScaleRow(rows_[size_t(tap.first)], rows_[size_t(tap.second)], tap.weight, row);
    }
  }
}

// A row that shows one source row: each run filled, each edge with an output
// dot of its own mixed from the dots either side.
void RunScale::ScaleRow(const std::vector<Run>& runs, uint32_t* out) const {
  for (size_t i = 0;; ++i) {
    const Run& run = runs[i];
    const int end = runs[i + 1].start;
    FillDots(out + firstShowing_[size_t(run.start)], out + firstShowing_[size_t(end)], run.dot);
    if (end == sourceWidth_) break;
    const int edge = edgeDot_[size_t(end)];
    if (edge >= 0) out[edge] = MixDots(run.dot, runs[i + 1].dot, edgeWeight_[size_t(end)]);
  }
}

// The two source rows' runs are walked together: between the edges of
// either, every output dot is the same mix of the two runs' dots; at an edge
// with an output dot of its own, that dot mixes the dots either side along
// the row in each source row, then the two down.
void RunScale::ScaleRow(const std::vector<Run>& top, const std::vector<Run>& bottom, uint32_t weight,
                        uint32_t* out) const {
  size_t i = 0, j = 0;
  for (int start = 0; start < sourceWidth_;) {
    const uint32_t a = top[i].dot, b = bottom[j].dot;
    const int end = std::min(top[i + 1].start, bottom[j + 1].start);
    FillDots(out + firstShowing_[size_t(start)], out + firstShowing_[size_t(end)], MixDots(a, b, weight));
    if (end == sourceWidth_) break;
    if (top[i + 1].start == end) ++i;
    if (bottom[j + 1].start == end) ++j;
    const int edge = edgeDot_[size_t(end)];
    if (edge >= 0) {
      const uint32_t across = edgeWeight_[size_t(end)];
      out[edge] = MixDots(MixDots(a, top[i].dot, across), MixDots(b, bottom[j].dot, across), weight);
    }
    start = end;
  }
}
