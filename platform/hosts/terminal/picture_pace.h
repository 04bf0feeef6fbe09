// Whether a link carries the picture fast enough: each picture goes with
// the device attributes asked after it, and the answer comes once the
// terminal has shown it. A link on which the last few pictures took longer
// than a tenth of a second each shows fewer than 10 a second. A pure object.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class PicturePace {
 public:
  static constexpr int64_t kSlowestPictureUs = 100'000;
  static constexpr size_t kPicturesMeasured = 4;

  // A picture was sent at sentUs and the answer after it came at answeredUs.
  void Answered(int64_t sentUs, int64_t answeredUs);
  // Whether the last kPicturesMeasured pictures took longer than
  // kSlowestPictureUs on the mean.
  bool TooSlow() const;

 private:
  std::array<int64_t, kPicturesMeasured> tookUs_{};
  size_t answers_ = 0;
};
