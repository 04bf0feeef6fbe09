#include "platform/hosts/picture/vga_picture.h"

#include <algorithm>

#include "platform/hosts/picture/dot_fill.h"
#include "vga_font_glyphs.h"

namespace {

constexpr int kBiosCellLines = 8;  // the cell height cursor shapes are given for

// The line graphics C0h..DFh carry their 8th dot into the 9th; every other
// character has background there.
bool RepeatsEighthDot(uint8_t c) { return c >= 0xC0 && c <= 0xDF; }

// The 9 dots of one glyph line, bit 8 the leftmost.
uint16_t GlyphDots(uint8_t c, int line) {
  const uint16_t eight = kVgaFontGlyphs[size_t(c) * kGlyphLines + size_t(line)];
  const uint16_t ninth = RepeatsEighthDot(c) ? (eight & 1) : 0;
  return uint16_t(eight << 1 | ninth);
}

// The colours the 16 attribute colours show with the DAC as it stands. The
// DAC may be written several times a line: a run looks its colour up through
// the palette, and the table of all 16 is made again only for a line drawn
// dot by dot.
class ShownColours {
 public:
  ShownColours(const std::array<Rgb6, 256>& dac, const std::array<uint8_t, 16>& attributePalette)
      : attributePalette_(attributePalette) {
    for (size_t i = 0; i < 256; ++i) dac_[i] = Rgb8Of(dac[i]);
  }
  void Write(uint8_t index, Rgb6 value) {
    dac_[index] = Rgb8Of(value);
    attributesStale_ = true;
  }
  uint32_t Of(uint8_t colour) const { return dac_[attributePalette_[colour]]; }
  const std::array<uint32_t, 16>& Attributes() {
    if (attributesStale_) {
      for (size_t i = 0; i < 16; ++i) attributes_[i] = dac_[attributePalette_[i]];
      attributesStale_ = false;
    }
    return attributes_;
  }

 private:
  const std::array<uint8_t, 16>& attributePalette_;
  std::array<uint32_t, 256> dac_{};
  std::array<uint32_t, 16> attributes_{};
  bool attributesStale_ = true;
};

// Dots from..to-1 of a line by each one's colour.
void ColourDots(const uint8_t* line, const std::array<uint32_t, 16>& colours, int from, int to, uint32_t* out) {
  for (int x = from; x < to; ++x) out[x] = colours[line[x]];
}

// Adds a run of dot from x to a line's drawn runs, joined to the last where
// it holds the same dot; the line loses its runs where they grow too many.
void AddDrawnRun(DrawnRuns::Line& line, int x, uint32_t dot, bool& tooMany) {
  if (line.count > 0 && line.runs[line.count - 1].dot == dot) return;
  if (line.count == DrawnRuns::kMost) {
    tooMany = true;
    return;
  }
  line.runs[line.count++] = {uint16_t(x), dot};
}

// Dots from..to-1 of a line filled run by run (where out is given), from the
// run at or before `run`, each added to drawn where given; the run reached is
// returned.
size_t FillRuns(std::span<const TextColours::Run> runs, size_t run, const ShownColours& colours, int from, int to,
                uint32_t* out, DrawnRuns::Line* drawn, bool& tooMany) {
  for (int x = from; x < to;) {
    while (runs[run + 1].start <= x) ++run;
    const int end = std::min(to, int(runs[run + 1].start));
    const uint32_t dot = colours.Of(runs[run].colour);
    if (out) FillDots(out + x, out + end, dot);
    if (drawn) AddDrawnRun(*drawn, x, dot, tooMany);
    x = end;
  }
  return run;
}

// The DAC writes that split line y, counted from the first not yet made.
template <typename Write>
size_t SplitsOf(Write write, Write writesEnd, int y) {
  size_t splits = 0;
  for (; write != writesEnd && write->line <= y; ++write) splits += write->line == y && write->dot < kPictureWidth;
  return splits;
}

}  // namespace

uint32_t Rgb8Of(Rgb6 colour) {
  auto level = [](uint8_t six) { return uint32_t((six & 0x3F) * 255 / 63); };
  return level(colour.r) << 16 | level(colour.g) << 8 | level(colour.b);
}

std::optional<CursorLines> CursorLinesOf(uint8_t start, uint8_t end) {
  if (start & 0x20) return std::nullopt;
  int first = start & 0x1F, last = end & 0x1F;
  if (last < kBiosCellLines && first < kBiosCellLines) {
    // Two adjacent lines stay two lines thick at the bottom of their span;
    // other shapes grow to cover the same part of the taller cell.
    const int scale = kGlyphLines / kBiosCellLines;
    first = last == first + 1 ? (last + 1) * scale - 2 : (first + 1) * scale - 1;
    last = (last + 1) * scale - 1;
  }
  if (first > last) return std::nullopt;
  return CursorLines{first, std::min(last, kGlyphLines - 1)};
}

TextColours::RowLook TextColours::LookOf(const Frame& frame, bool cursorOn, int row) {
  RowLook look;
  const auto cells = frame.cells.begin() + row * kTextColumns * 2;
  std::copy(cells, cells + kTextColumns * 2, look.cells.begin());
  look.blinkEnabled = frame.blinkEnabled;
  look.blinkOn = frame.blinkOn;
  const std::optional<CursorLines> cursor = CursorLinesOf(frame.cursorStart, frame.cursorEnd);
  if (cursorOn && cursor && row == frame.cursorRow) {
    look.cursorCol = frame.cursorCol;
    look.cursorLines = *cursor;
  }
  return look;
}

void TextColours::Follow(const Frame& frame, bool cursorOn) {
  for (int row = 0; row < kTextRows; ++row) {
    const RowLook look = LookOf(frame, cursorOn, row);
    if (coloured_[size_t(row)] == look) continue;
    ColourRow(look, row);
    coloured_[size_t(row)] = look;
  }
}

void TextColours::ColourRow(const RowLook& look, int row) {
  for (int glyphLine = 0; glyphLine < kGlyphLines; ++glyphLine) {
    const bool cursorOnLine = glyphLine >= look.cursorLines.first && glyphLine <= look.cursorLines.last;
    const int y = row * kGlyphLines + glyphLine;
    uint8_t* line = &(*dots_)[size_t(y * kPictureWidth)];
    for (int col = 0; col < kTextColumns; ++col) {
      const uint8_t c = look.cells[size_t(col * 2)];
      const uint8_t attr = look.cells[size_t(col * 2 + 1)];
      const uint8_t background = look.blinkEnabled ? (attr >> 4) & 7 : attr >> 4;
      const uint8_t foreground = attr & 0x0F;
      // In the off phase a blinking cell draws its glyph in the background colour.
      const bool hidden = look.blinkEnabled && (attr & 0x80) && !look.blinkOn;
      uint16_t dots = hidden ? 0 : GlyphDots(c, glyphLine);
      if (cursorOnLine && col == look.cursorCol) dots = 0x1FF;
      uint8_t* out = line + col * kCellDots;
      for (int dot = 0; dot < kCellDots; ++dot) out[dot] = (dots >> (8 - dot)) & 1 ? foreground : background;
    }
    FindRuns(line, (*runs_)[size_t(y)]);
  }
}

// A line of many runs is given up on as soon as it is seen to be one.
void TextColours::FindRuns(const uint8_t* line, LineRuns& runs) {
  size_t count = 0;
  for (int x = 0; x < kPictureWidth; ++x) {
    if (x > 0 && line[x] == line[x - 1]) continue;
    if (count == kMostRuns) {
      runs.count = 0;
      return;
    }
    runs.runs[count++] = {uint16_t(x), line[x]};
  }
  runs.runs[count] = {uint16_t(kPictureWidth), 0};
  runs.count = count + 1;
}

// Each scan line is coloured in spans: a DAC write takes effect at the dot
// the beam had reached, so the colours change within the line from there. A
// line of few runs is filled run by run, others dot by dot.
void DrawPicture(const Frame& frame, const TextColours& colours, Picture& picture, int firstLine, int endLine,
                 DrawnRuns* drawnRuns, RunLineDots runLineDots) {
  ShownColours shown(frame.dacAtStart, frame.attributePalette);
  auto write = frame.dacWrites.begin();
  const auto writesEnd = frame.dacWrites.end();
  auto apply = [&] {
    shown.Write(write->index, write->value);
    ++write;
  };

  for (int y = std::max(firstLine, 0); y < std::min(endLine, kPictureHeight); ++y) {
    const uint8_t* line = colours.Line(y);
    const std::span<const TextColours::Run> runs = colours.Runs(y);
    DrawnRuns::Line* drawn = drawnRuns && !runs.empty() ? &drawnRuns->lines[size_t(y)] : nullptr;
    // Each write on the line adds at most one run: a line whose runs cannot
    // grow too many may be left to its runs.
    const bool leftOut = drawn && runLineDots == RunLineDots::LeftOut &&
                         runs.size() - 1 + SplitsOf(write, writesEnd, y) <= DrawnRuns::kMost;
    uint32_t* out = leftOut ? nullptr : &picture[size_t(y * kPictureWidth)];
    bool tooMany = false;
    if (drawn) drawn->count = 0;
    size_t run = 0;
    int x = 0;
    for (;;) {
      while (write != writesEnd && write->line < y) apply();
      const bool splits = write != writesEnd && write->line == y && write->dot < kPictureWidth;
      const int spanEnd = splits ? std::max(x, int(write->dot)) : kPictureWidth;
      if (runs.empty()) {
        ColourDots(line, shown.Attributes(), x, spanEnd, out);
      } else {
        run = FillRuns(runs, run, shown, x, spanEnd, out, drawn, tooMany);
      }
      x = spanEnd;
      if (!splits) break;
      apply();
    }
    if (drawnRuns && (!drawn || tooMany)) {
      drawnRuns->lines[size_t(y)].count = 0;
    } else if (drawn) {
      drawn->runs[drawn->count++] = {uint16_t(kPictureWidth), 0};
    }
  }
}

void FillFromRuns(std::span<const DrawnRuns::Run> runs, uint32_t* line) {
  for (size_t i = 0; i + 1 < runs.size(); ++i) FillDots(line + runs[i].start, line + runs[i + 1].start, runs[i].dot);
}
