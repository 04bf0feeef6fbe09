// Dots as a sixel image: square pixels, the colours of a SixelPalette
// defined once each, and each band of six rows drawn colour by colour, runs
// of one sixel repeated (the bands' scan lines are long runs of one colour,
// so each colour's line in a band is a few runs).
#pragma once

#include <cstdint>
#include <string>

#include "platform/hosts/terminal/images/sixel_palette.h"

// width x height dots (0x00RRGGBB), row by row.
std::string SixelImage(const uint32_t* dots, int width, int height, SixelPalette& palette);
