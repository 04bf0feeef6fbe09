// The VGA picture of a text frame, dot by dot: 720x400 dots of 9x16 cells in
// the colours the DAC holds at each dot as the beam draws it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/machine/frame.h"

constexpr int kPictureWidth = kVisibleDots;
constexpr int kPictureHeight = kVisibleScanLines;
constexpr int kCellDots = 9;
constexpr int kGlyphLines = 16;

// Dots as 0x00RRGGBB, row by row.
using Picture = std::array<uint32_t, kPictureWidth * kPictureHeight>;

// A 6-bit DAC colour at 8 bits a level (level x 255 / 63).
uint32_t Rgb8Of(Rgb6 colour);

// The scan lines of a 16-line cell that the cursor covers: the video BIOS
// scales a shape given for an 8-line cell, as the program gives it. None
// while bit 5 of the start hides it or the start lies below the end.
struct CursorLines {
  int first = 0, last = 0;
  friend bool operator==(const CursorLines&, const CursorLines&) = default;
};
std::optional<CursorLines> CursorLinesOf(uint8_t start, uint8_t end);

// The attribute colour (0..15) of every dot as the text gives it: the cells,
// the cursor and the blink phase. Kept between draws, a text row is coloured
// again only when what it shows changed; while only the DAC changes (the
// colour bands) none is.
class TextColours {
 public:
  // Brings the colours to the frame's text with the cursor's blink phase.
  void Follow(const Frame& frame, bool cursorOn);
  const uint8_t* Line(int y) const { return &(*dots_)[size_t(y) * kPictureWidth]; }

 private:
  // What decides the colours of one text row.
  struct RowLook {
    std::array<uint8_t, kTextColumns * 2> cells{};
    bool blinkEnabled = false, blinkOn = false;
    int cursorCol = -1;  // where the cursor shows on the row; -1 for nowhere
    CursorLines cursorLines;
    friend bool operator==(const RowLook&, const RowLook&) = default;
  };
  static RowLook LookOf(const Frame& frame, bool cursorOn, int row);
  void ColourRow(const RowLook& look, int row);

  std::array<std::optional<RowLook>, kTextRows> coloured_;
  std::unique_ptr<std::array<uint8_t, kPictureWidth * kPictureHeight>> dots_ =
      std::make_unique<std::array<uint8_t, kPictureWidth * kPictureHeight>>();
};

// Draws the frame's scan lines firstLine..endLine-1 (all by default) in the
// dots' attribute colours, which colours has followed to the frame.
void DrawPicture(const Frame& frame, const TextColours& colours, Picture& picture, int firstLine = 0,
                 int endLine = kPictureHeight);
