#include "platform/hosts/terminal/picture_pace.h"

#include <numeric>

void PicturePace::Answered(int64_t sentUs, int64_t answeredUs) {
  tookUs_[answers_ % kPicturesMeasured] = answeredUs - sentUs;
  ++answers_;
}

bool PicturePace::TooSlow() const {
  if (answers_ < kPicturesMeasured) return false;
  return std::accumulate(tookUs_.begin(), tookUs_.end(), int64_t(0)) > kSlowestPictureUs * int64_t(kPicturesMeasured);
}
