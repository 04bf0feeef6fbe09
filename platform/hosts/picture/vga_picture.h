// The VGA picture of a text frame, dot by dot: 720x400 dots of 9x16 cells in
// the colours the DAC holds at each dot as the beam draws it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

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
// the cursor and the blink phase; and each scan line as runs of dots of one
// colour (a line of few characters holds few). Kept between draws, a text row
// is coloured again only when what it shows changed; while only the DAC
// changes (the colour bands) none is.
class TextColours {
 public:
  struct Run {
    uint16_t start = 0;  // the first dot
    uint8_t colour = 0;
  };
  // Brings the colours to the frame's text with the cursor's blink phase.
  void Follow(const Frame& frame, bool cursorOn);
  const uint8_t* Line(int y) const { return &(*dots_)[size_t(y) * kPictureWidth]; }
  // A line whose runs are at least this long on average is drawn run by
  // run: filling beats looking up each dot's colour.
  static constexpr int kDotsAFill = 16;
  static constexpr int kMostRuns = kPictureWidth / kDotsAFill;
  // The runs of scan line y, in order, ending with one that starts at
  // kPictureWidth; none where the line holds more than kMostRuns.
  std::span<const Run> Runs(int y) const {
    const LineRuns& line = (*runs_)[size_t(y)];
    return {line.runs.data(), line.count};
  }

 private:
  // What decides the colours of one text row.
  struct RowLook {
    std::array<uint8_t, kTextColumns * 2> cells{};
    bool blinkEnabled = false, blinkOn = false;
    int cursorCol = -1;  // where the cursor shows on the row; -1 for nowhere
    CursorLines cursorLines;
    friend bool operator==(const RowLook&, const RowLook&) = default;
  };
  struct LineRuns {
    size_t count = 0;
    std::array<Run, kMostRuns + 1> runs;
  };
  static RowLook LookOf(const Frame& frame, bool cursorOn, int row);
  void ColourRow(const RowLook& look, int row);
  static void FindRuns(const uint8_t* line, LineRuns& runs);

  std::array<std::optional<RowLook>, kTextRows> coloured_;
  // Colour 0 until coloured.
  std::unique_ptr<std::array<uint8_t, kPictureWidth * kPictureHeight>> dots_ =
      std::make_unique<std::array<uint8_t, kPictureWidth * kPictureHeight>>();
  std::unique_ptr<std::array<LineRuns, kPictureHeight>> runs_ = std::make_unique<std::array<LineRuns, kPictureHeight>>();
};

// Each scan line as drawn in runs of one dot (0x00RRGGBB), for a scaling
// that works run by run: in order, ending with one that starts at
// kPictureWidth; none where the line was drawn dot by dot or the DAC's
// writes split it into more than kMost runs. Neighbouring runs never hold
// the same dot: a run of the dot before it is joined to it.
struct DrawnRuns {
  struct Run {
    uint16_t start = 0;
    uint32_t dot = 0;
  };
  static constexpr size_t kMost = 2 * TextColours::kMostRuns;
  struct Line {
    size_t count = 0;
    std::array<Run, kMost + 1> runs;
  };
  std::array<Line, kPictureHeight> lines;

  std::span<const Run> Runs(int y) const { return {lines[size_t(y)].runs.data(), lines[size_t(y)].count}; }
};

// Whether a line drawn as runs has its dots filled too. A host that scales
// run by run needs only the runs; its picture's dots are filled from them
// when they are asked for (FillFromRuns).
enum class RunLineDots { Filled, LeftOut };

// Draws the frame's scan lines firstLine..endLine-1 (all by default) in the
// dots' attribute colours, which colours has followed to the frame, and
// where given, their runs.
void DrawPicture(const Frame& frame, const TextColours& colours, Picture& picture, int firstLine = 0,
                 int endLine = kPictureHeight, DrawnRuns* runs = nullptr,
                 RunLineDots runLineDots = RunLineDots::Filled);

// Fills a line of the picture from its runs.
void FillFromRuns(std::span<const DrawnRuns::Run> runs, uint32_t* line);
