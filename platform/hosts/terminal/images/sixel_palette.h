// The colours of a sixel picture of the VGA: few terminals keep more than
// 256 colour registers, and a frame of the bands shows about 450 colours
// (seven hues at 64 levels). The palette holds the frame's 16 attribute
// colours exactly and each of the bands' hues (red, green, blue, yellow,
// magenta, cyan, grey) at up to 32 levels, as many as the registers take;
// every other colour (the blend at an edge of the scaling) is shown in the
// nearest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class SixelPalette {
 public:
  SixelPalette(const std::array<uint32_t, 16>& attributeColours, int registers);

  // The register of the colour nearest to rgb (0x00RRGGBB).
  uint8_t Index(uint32_t rgb);
  uint32_t Colour(int index) const { return colours_[size_t(index)]; }

 private:
  uint8_t Nearest(uint32_t rgb) const;

  std::vector<uint32_t> colours_;
  // Colours already matched, by a hash: the colour with bit 24 set, and its register.
  struct Matched {
    uint32_t key = 0;
    uint8_t index = 0;
  };
  std::array<Matched, 4096> matched_{};
};
