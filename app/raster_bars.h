// The raster bars: bands of colour rolling through the screen's background,
// made by rewriting colour 0 of the VGA while the display is drawn, until a
// key is pressed.
#pragma once

#include <cstdint>

// Runs the bars until a key is pressed; barSpeed is added to the start entry
// once per step. Leaves colour 0 black and every interrupt line unmasked. The
// keystroke stays in the type-ahead buffer.
void RunRasterBars(int16_t barSpeed);

// Fills generator.paletteTable: 14 ramps of 64 entries, up and down through
// red, green, blue, yellow, magenta, cyan and grey.
void FillPaletteTable();

// barStart after one step of barSpeed: past the last entry it restarts at 0,
// below 0 at the last entry (16-bit signed arithmetic).
int16_t StepBarStart(int16_t barStart, int16_t barSpeed);
