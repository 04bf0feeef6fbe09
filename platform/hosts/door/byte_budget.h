// The most bytes a second a caller is sent, however fast the link: a screen
// that moves all the time (the bands) would otherwise take as many frames as
// the link carries, more than a BBS terminal shows and more than a board's
// upload has for a hundred callers. After the bytes sent, the next frame
// waits until they fit the rate; frames meanwhile are dropped, and the one
// drawn then is the newest, whole. A moment of saved-up time lets a page
// that follows a quiet spell go at once. A pure object.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteBudget {
 public:
  static constexpr int64_t kBytesPerSecond = 14'000;
  // The time a quiet link saves up for the next bytes.
  static constexpr int64_t kMostSavedUs = 100'000;

  // bytes went out at nowUs.
  void Spent(size_t bytes, int64_t nowUs);
  // When the next frame may go.
  int64_t ReadyUs() const { return readyUs_; }

 private:
  int64_t readyUs_ = 0;
};
