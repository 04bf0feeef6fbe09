#include "platform/hosts/picture/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/hosts/picture/dot_mix.h"
#include "platform/hosts/picture/dot_quads.h"

namespace {

// Each dot of a row `factor` times over: four dots at a time where the
// compiler has vector types, shuffled into `factor` vectors of four.
template <int factor>
void Repeat(const uint32_t* row, int count, uint32_t* out) {
  int x = 0;
#if defined(__GNUC__) || defined(__clang__)
  using Dots = uint32_t __attribute__((vector_size(16)));
  for (; x + 4 <= count; x += 4) {
    Dots dots;
    std::memcpy(&dots, row + x, sizeof dots);
    uint32_t* at = out + x * factor;
    if constexpr (factor == 2) {
      const Dots first = __builtin_shufflevector(dots, dots, 0, 0, 1, 1);
      const Dots second = __builtin_shufflevector(dots, dots, 2, 2, 3, 3);
      std::memcpy(at, &first, sizeof first);
      std::memcpy(at + 4, &second, sizeof second);
    } else {
      static_assert(factor == 3);
      const Dots first = __builtin_shufflevector(dots, dots, 0, 0, 0, 1);
      const Dots second = __builtin_shufflevector(dots, dots, 1, 1, 2, 2);
      const Dots third = __builtin_shufflevector(dots, dots, 2, 3, 3, 3);
      std::memcpy(at, &first, sizeof first);
      std::memcpy(at + 4, &second, sizeof second);
      std::memcpy(at + 8, &third, sizeof third);
    }
  }
#endif
  for (; x < count; ++x) {
    for (int k = 0; k < factor; ++k) out[x * factor + k] = row[x];
  }
}

}  // namespace

int SharpFactor(int from, int to) { return from <= 0 ? 1 : std::max(1, (to + from - 1) / from); }

std::vector<ScaleTap> SharpTaps(int from, int to) {
  std::vector<ScaleTap> taps(size_t(std::max(to, 0)));
  if (from <= 0) return {};
  const int factor = SharpFactor(from, to);
  const double enlarged = double(from) * factor;
  for (int o = 0; o < to; ++o) {
    // The centre of output dot o among the enlarged dots, and its neighbour.
    const double at = std::clamp((o + 0.5) * enlarged / to - 0.5, 0.0, enlarged - 1);
    const int left = int(std::floor(at));
    const int right = std::min(left + 1, int(enlarged) - 1);
    ScaleTap& tap = taps[size_t(o)];
    tap.first = left / factor;
    tap.second = right / factor;
    tap.weight = tap.first == tap.second ? 0 : uint32_t(std::lround((at - left) * 256));
    if (tap.weight == 0) tap.second = tap.first;
    if (tap.weight == 256) tap = {tap.second, tap.second, 0};
  }
  return taps;
}

RowSpan RowsShowing(const std::vector<ScaleTap>& taps, int firstSource, int endSource) {
  const int to = int(taps.size());
  RowSpan span{to, 0};
  for (int y = 0; y < to; ++y) {
    const ScaleTap& tap = taps[size_t(y)];
    if (tap.second >= firstSource && tap.first < endSource) {
      span.firstRow = std::min(span.firstRow, y);
      span.endRow = y + 1;
    }
  }
  if (span.endRow == 0) span.firstRow = 0;
  return span;
}

RowSpan RowsShowing(int from, int to, int firstSource, int endSource) {
  return RowsShowing(SharpTaps(from, to), firstSource, endSource);
}

SharpScale::SharpScale(int sourceWidth, int sourceHeight, int width, int height)
    : sourceWidth_(sourceWidth), width_(std::max(width, 0)), height_(std::max(height, 0)),
      down_(SharpTaps(sourceHeight, height)) {
  const std::vector<ScaleTap> across = SharpTaps(sourceWidth, width);
  // Whole multiples are repeats, cheaper than shuffles.
  if (width_ % std::max(sourceWidth, 1) != 0) quads_ = QuadsOf(across.data(), width_, sourceWidth);
  quadDots_ = int(quads_.size()) * 4;
  for (size_t x = 0; x < across.size(); ++x) {
    nearest_.push_back(across[x].first);
    if (across[x].weight != 0 && int(x) >= quadDots_) blends_.push_back({int(x), across[x]});
  }
  for (std::vector<uint32_t>& buffer : scaled_) buffer.resize(size_t(width_));
}

RowSpan SharpScale::RowsShowing(int firstSource, int endSource) const {
  return ::RowsShowing(down_, firstSource, endSource);
}

// A source row along the width: the row itself where the width stays, else
// one of the two rows kept, scaled into the one that does not hold `other`
// where neither holds it yet.
const uint32_t* SharpScale::ScaledRow(const uint32_t* source, int sourceRow, int other) {
  const uint32_t* row = source + size_t(sourceRow) * size_t(sourceWidth_);
  if (width_ == sourceWidth_) return row;
  for (size_t kept = 0; kept < 2; ++kept) {
    if (scaledRow_[kept] == sourceRow) return scaled_[kept].data();
  }
  const size_t into = scaledRow_[0] == other ? 1 : 0;
  uint32_t* out = scaled_[into].data();
  const int width = width_;
  if (blends_.empty() && width == sourceWidth_ * 2) {
    Repeat<2>(row, sourceWidth_, out);
  } else if (blends_.empty() && width == sourceWidth_ * 3) {
    Repeat<3>(row, sourceWidth_, out);
  } else {
    ScaleByQuads(row, quads_, out);
    const int* nearest = nearest_.data();
    for (int x = quadDots_; x < width; ++x) out[x] = row[nearest[x]];
  }
  for (const Blend& blend : blends_) out[blend.at] = MixDots(row[blend.tap.first], row[blend.tap.second], blend.tap.weight);
  scaledRow_[into] = sourceRow;
  return scaled_[into].data();
}

void SharpScale::Scale(const uint32_t* source, uint32_t* out, int pitch, int firstRow, int endRow) {
  if (endRow < 0 || endRow > height_) endRow = height_;
  scaledRow_[0] = scaledRow_[1] = -1;  // the source's dots may have changed since
  const size_t rowBytes = size_t(width_) * sizeof(uint32_t);
  for (int y = std::max(firstRow, 0); y < endRow; ++y) {
    const ScaleTap& tap = down_[size_t(y)];
    uint32_t* row = out + std::ptrdiff_t(y - firstRow) * pitch;
    const uint32_t* top = ScaledRow(source, tap.first, tap.second);
    if (tap.weight == 0) {
      std::memcpy(row, top, rowBytes);
    } else {
      MixRows(top, ScaledRow(source, tap.second, tap.first), tap.weight, row, width_);
    }
  }
}

void ScaleSharp(const uint32_t* source, int sourceWidth, int sourceHeight, int width, int height,
                uint32_t* out, int pitch, int firstRow, int endRow) {
  SharpScale(sourceWidth, sourceHeight, width, height).Scale(source, out, pitch, firstRow, endRow);
}
