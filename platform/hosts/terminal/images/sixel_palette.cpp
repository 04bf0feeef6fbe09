#include "platform/hosts/terminal/images/sixel_palette.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kAttributeColours = 16;
constexpr int kHues = 7;
constexpr int kMostLevels = 32;
constexpr int kRegisters = 256;
constexpr uint32_t kMatchedBit = 1u << 24;

// The hues' components: red, green, blue, yellow, magenta, cyan, grey.
constexpr std::array<uint32_t, kHues> kHueMasks = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                                   0xFF00FF, 0x00FFFF, 0xFFFFFF};

// A 6-bit DAC level at 8 bits, as the picture has it.
uint32_t Level8(int six) { return uint32_t(six * 255 / 63); }

int Component(uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); }

}  // namespace

SixelPalette::SixelPalette(const std::array<uint32_t, 16>& attributeColours, int registers)
    : colours_(attributeColours.begin(), attributeColours.end()) {
  const int levels = std::clamp((std::min(registers, kRegisters) - kAttributeColours) / kHues, 0, kMostLevels);
  for (const uint32_t mask : kHueMasks) {
    for (int step = 1; step <= levels; ++step) {
      const uint32_t level = Level8((step * 63 + levels / 2) / levels);
      colours_.push_back((level << 16 | level << 8 | level) & mask);
    }
  }
}

uint8_t SixelPalette::Index(uint32_t rgb) {
  Matched& slot = matched_[(rgb * 2654435761u) >> 20];
  if (slot.key != (rgb | kMatchedBit)) slot = {rgb | kMatchedBit, Nearest(rgb)};
  return slot.index;
}

uint8_t SixelPalette::Nearest(uint32_t rgb) const {
  int best = 0, bestDistance = std::numeric_limits<int>::max();
  for (size_t i = 0; i < colours_.size(); ++i) {
    int distance = 0;
    for (const int shift : {16, 8, 0}) {
      const int d = Component(rgb, shift) - Component(colours_[i], shift);
      distance += d * d;
    }
    if (distance < bestDistance) {
      bestDistance = distance;
      best = int(i);
    }
  }
  return uint8_t(best);
}
