#include "platform/hosts/picture/vga_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"
#include "vga_font_glyphs.h"

namespace {

constexpr uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kLightGrey = 0xAAAAAA, kWhite = 0xFFFFFF;
constexpr uint32_t kLightRed = 0xFF5555;

// A frame of the freshly booted machine: default DAC and attribute palette,
// blanks in light grey on black, cursor as the BIOS leaves it.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine pc;
    pc.Boot(host_);
    frame_ = pc.CurrentFrame();
    frame_.cursorStart = 0x20;  // hidden unless a test shows it
  }
  void Put(int col, int row, uint8_t c, uint8_t attr) {
    frame_.cells[size_t((row * kTextColumns + col) * 2)] = c;
    frame_.cells[size_t((row * kTextColumns + col) * 2 + 1)] = attr;
  }
  // Draws with the colours kept from the draws before, and checks that
  // they give the picture that colours taken afresh give.
  const Picture& Draw(bool cursorOn = true) {
    colours_.Follow(frame_, cursorOn);
    DrawPicture(frame_, colours_, *picture_);
    TextColours fresh;
    fresh.Follow(frame_, cursorOn);
    DrawPicture(frame_, fresh, *fresh_);
    EXPECT_TRUE(*picture_ == *fresh_) << "the kept colours are out of date";
    return *picture_;
  }
  uint32_t Dot(int x, int y) const { return (*picture_)[size_t(y * kPictureWidth + x)]; }
  // The dot of a cell at glyph line and dot 0..8.
  uint32_t CellDot(int col, int row, int line, int dot) const {
    return Dot(col * kCellDots + dot, row * kGlyphLines + line);
  }
  static bool FontDot(uint8_t c, int line, int dot) {
    return (kVgaFontGlyphs[size_t(c) * kGlyphLines + size_t(line)] >> (7 - dot)) & 1;
  }

  HeadlessHost host_;
  Frame frame_;
  TextColours colours_;
  std::unique_ptr<Picture> picture_ = std::make_unique<Picture>();
  std::unique_ptr<Picture> fresh_ = std::make_unique<Picture>();
};

TEST_F(PictureTest, LetterShowsTheFontGlyphWithBackgroundInTheNinthDot) {
  Put(3, 2, 'A', 0x1F);
  Draw();
  int lit = 0;
  for (int line = 0; line < kGlyphLines; ++line) {
    for (int dot = 0; dot < 8; ++dot) {
      EXPECT_EQ(CellDot(3, 2, line, dot), FontDot('A', line, dot) ? kWhite : kBlue) << line << "," << dot;
      lit += FontDot('A', line, dot);
    }
    EXPECT_EQ(CellDot(3, 2, line, 8), kBlue);
  }
  EXPECT_GT(lit, 20);  // the glyph is really there
  EXPECT_EQ(CellDot(2, 2, 5, 8), kBlack);
  EXPECT_EQ(CellDot(4, 2, 5, 0), kBlack);
}

TEST_F(PictureTest, OnlyLineGraphicsRepeatTheirEighthDotInTheNinth) {
  struct Case {
    uint8_t c;
    bool repeats;
  };
  // Full block and the horizontal lines join their neighbours; shades and
  // the characters just outside C0h..DFh do not.
  for (const Case& test : {Case{0xDB, true}, Case{0xC4, true}, Case{0xC0, true}, Case{0xDF, true},
                           Case{0xBF, false}, Case{0xE0, false}, Case{0xB1, false}, Case{'-', false}}) {
    Put(10, 5, test.c, 0x07);
    Draw();
    bool anyEighth = false;
    for (int line = 0; line < kGlyphLines; ++line) {
      const bool eighth = FontDot(test.c, line, 7);
      anyEighth |= eighth;
      EXPECT_EQ(CellDot(10, 5, line, 7), eighth ? kLightGrey : kBlack);
      EXPECT_EQ(CellDot(10, 5, line, 8), test.repeats && eighth ? kLightGrey : kBlack)
          << std::hex << int(test.c) << " line " << line;
    }
    if (test.repeats) {
      EXPECT_TRUE(anyEighth) << std::hex << int(test.c);
    }
  }
}

TEST_F(PictureTest, BlinkingCellShowsItsGlyphOnlyInTheOnPhase) {
  Put(0, 0, 0xDB, 0x9F);  // blinking white on blue
  frame_.blinkOn = true;
  Draw();
  EXPECT_EQ(CellDot(0, 0, 8, 4), kWhite);
  frame_.blinkOn = false;
  Draw();
  for (int line = 0; line < kGlyphLines; ++line) {
    for (int dot = 0; dot < kCellDots; ++dot) ASSERT_EQ(CellDot(0, 0, line, dot), kBlue);
  }
}

TEST_F(PictureTest, WithBlinkingOffBitSevenGivesBrightBackgrounds) {
  Put(0, 0, ' ', 0xC0);
  frame_.blinkEnabled = false;
  frame_.blinkOn = false;
  Draw();
  EXPECT_EQ(CellDot(0, 0, 8, 4), kLightRed);
  frame_.blinkEnabled = true;
  Draw();
  EXPECT_EQ(CellDot(0, 0, 8, 4), 0xAA0000u);  // bits 4..6 only: red
}

TEST_F(PictureTest, CursorCoversTheScanLinesOfItsShapeInTheForeground) {
  struct Case {
    uint8_t start, end;
    int first, last;  // -1: no cursor
  };
  // The program's shapes for an 8-line cell, and one given for 16 lines.
  for (const Case& test : {Case{0, 7, 1, 15}, Case{6, 7, 14, 15}, Case{4, 7, 9, 15}, Case{0x20, 0, -1, -1},
                           Case{7, 6, -1, -1}, Case{13, 14, 13, 14}}) {
    Put(40, 12, ' ', 0x1E);  // yellow on blue
    frame_.cursorCol = 40;
    frame_.cursorRow = 12;
    frame_.cursorStart = test.start;
    frame_.cursorEnd = test.end;
    Draw(true);
    for (int line = 0; line < kGlyphLines; ++line) {
      const bool covered = line >= test.first && line <= test.last;
      for (int dot = 0; dot < kCellDots; ++dot) {
        ASSERT_EQ(CellDot(40, 12, line, dot), covered ? 0xFFFF55u : kBlue)
            << int(test.start) << "-" << int(test.end) << " line " << line << " dot " << dot;
      }
    }
    EXPECT_EQ(CellDot(41, 12, 15, 0), kBlack);
    Draw(false);  // the off phase of the cursor blink
    EXPECT_EQ(CellDot(40, 12, 15, 0), kBlue);
  }
}

// The kept colours follow every change of the text, one after another, in
// either phase of the cursor (Draw compares them with colours taken afresh).
TEST_F(PictureTest, KeptTextColoursFollowEveryChangeOfTheText) {
  Put(40, 12, 'A', 0x9E);  // blinking yellow on blue
  frame_.cursorCol = 40;
  frame_.cursorRow = 12;
  frame_.cursorStart = 6;
  frame_.cursorEnd = 7;
  const std::vector<std::function<void()>> changes = {
      [&] { Put(40, 12, 'B', 0x9E); },
      [&] { frame_.blinkOn = false; },
      [&] { frame_.blinkEnabled = false; },
      [&] { frame_.cursorRow = 13; },
      [&] { frame_.cursorCol = 41; },
      [&] { frame_.cursorStart = 0; },
      [&] { frame_.cursorStart = 0x20; },
      [&] { frame_.cursorStart = 6; frame_.cursorRow = 24; },
      [&] { Put(79, 24, 0xC4, 0x70); },
      [&] { frame_.dacWrites = {{10, 20, 7, Rgb6{0, 0x3F, 0}}}; },
      [&] { Put(0, 0, 'C', 0x07); },
  };
  Draw();
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    changes[i]();
    Draw();
    Draw(false);
  }
}

TEST_F(PictureTest, DacWriteShowsFromTheDotTheBeamHadReached) {
  const Rgb6 red{0x3F, 0, 0}, green{0, 0x3F, 0};
  frame_.dacWrites = {{100, 300, 0, red}, {100, 301, 0, green}, {100, 650, 0, red}, {200, 800, 0, green}};
  Draw();
  EXPECT_EQ(Dot(719, 99), kBlack);
  EXPECT_EQ(Dot(299, 100), kBlack);
  EXPECT_EQ(Dot(300, 100), 0xFF0000u);
  EXPECT_EQ(Dot(301, 100), 0x00FF00u);
  EXPECT_EQ(Dot(649, 100), 0x00FF00u);
  EXPECT_EQ(Dot(650, 100), 0xFF0000u);
  EXPECT_EQ(Dot(0, 101), 0xFF0000u);
  // A write in the part of the line that is not shown takes effect from the next.
  EXPECT_EQ(Dot(719, 200), 0xFF0000u);
  EXPECT_EQ(Dot(0, 201), 0x00FF00u);
  EXPECT_EQ(Dot(719, 399), 0x00FF00u);
}

// A line of more colour changes than runs hold is drawn dot by dot: the
// writes split it all the same, in the background between the blocks.
TEST_F(PictureTest, DacWriteShowsFromItsDotInALineDrawnDotByDot) {
  for (int col = 0; col < kTextColumns; ++col) Put(col, 6, col % 2 ? ' ' : 0xDB, 0x07);
  const Rgb6 red{0x3F, 0, 0}, green{0, 0x3F, 0};
  frame_.dacWrites = {{100, 300, 0, red}, {100, 301, 0, green}, {100, 650, 0, red}};
  Draw();
  EXPECT_EQ(Dot(299, 100), kBlack);
  EXPECT_EQ(Dot(300, 100), 0xFF0000u);
  EXPECT_EQ(Dot(301, 100), 0x00FF00u);
  EXPECT_EQ(Dot(306, 100), kLightGrey);
  EXPECT_EQ(Dot(315, 100), 0x00FF00u);
  EXPECT_EQ(Dot(657, 100), 0xFF0000u);
  EXPECT_EQ(Dot(9, 101), 0xFF0000u);
  EXPECT_EQ(Dot(0, 101), kLightGrey);
}

// The runs a line is drawn in: split at each write the beam reached on it;
// none for a line the writes split into more than a line's runs hold.
TEST_F(PictureTest, DrawnRunsSplitAtTheDacWritesUpToTheirMost) {
  const Rgb6 red{0x3F, 0, 0}, green{0, 0x3F, 0};
  frame_.dacWrites = {{100, 300, 0, red}, {100, 301, 0, green}, {100, 650, 0, red}};
  for (int dot = 0; dot < kPictureWidth; dot += 4) frame_.dacWrites.push_back({300, uint16_t(dot), 0, dot % 8 ? red : green});
  colours_.Follow(frame_, true);
  auto runs = std::make_unique<DrawnRuns>();
  DrawPicture(frame_, colours_, *picture_, 0, kPictureHeight, runs.get());
  const std::vector<std::pair<int, uint32_t>> line100 = {{0, kBlack}, {300, 0xFF0000u}, {301, 0x00FF00u}, {650, 0xFF0000u}};
  ASSERT_EQ(runs->Runs(100).size(), line100.size() + 1);
  for (size_t i = 0; i < line100.size(); ++i) {
    EXPECT_EQ(runs->Runs(100)[i].start, line100[i].first) << i;
    EXPECT_EQ(runs->Runs(100)[i].dot, line100[i].second) << i;
  }
  EXPECT_EQ(runs->Runs(100).back().start, kPictureWidth);
  ASSERT_EQ(runs->Runs(101).size(), 2u);
  EXPECT_EQ(runs->Runs(101)[0].dot, 0xFF0000u);
  EXPECT_TRUE(runs->Runs(300).empty());
  EXPECT_EQ(Dot(4, 300), 0xFF0000u);
  EXPECT_EQ(Dot(8, 300), 0x00FF00u);
  EXPECT_EQ(runs->Runs(301).size(), 2u);
}

// Left to their runs, the lines drawn as runs keep the dots they had; a line
// the writes split into too many runs is drawn dot by dot all the same, and
// each line's runs fill it as a whole draw does.
TEST_F(PictureTest, LinesLeftToTheirRunsAreFilledFromThemAsDrawn) {
  const Rgb6 red{0x3F, 0, 0}, green{0, 0x3F, 0};
  Put(5, 6, 'A', 0x1E);
  frame_.dacWrites = {{100, 300, 0, red}, {100, 650, 0, green}};
  for (int dot = 0; dot < kPictureWidth; dot += 4) frame_.dacWrites.push_back({300, uint16_t(dot), 0, dot % 8 ? red : green});
  const Picture& whole = Draw();
  constexpr uint32_t kUntouched = 0x123456;
  auto leftOut = std::make_unique<Picture>();
  leftOut->fill(kUntouched);
  auto runs = std::make_unique<DrawnRuns>();
  DrawPicture(frame_, colours_, *leftOut, 0, kPictureHeight, runs.get(), RunLineDots::LeftOut);
  ASSERT_TRUE(runs->Runs(300).empty());
  EXPECT_TRUE(std::equal(whole.begin() + 300 * kPictureWidth, whole.begin() + 301 * kPictureWidth,
                         leftOut->begin() + 300 * kPictureWidth));
  for (int y : {0, 100, 6 * kGlyphLines + 3}) {
    ASSERT_FALSE(runs->Runs(y).empty()) << y;
    EXPECT_EQ((*leftOut)[size_t(y * kPictureWidth)], kUntouched) << y;
  }
  for (int y = 0; y < kPictureHeight; ++y) FillFromRuns(runs->Runs(y), leftOut->data() + y * kPictureWidth);
  EXPECT_TRUE(*leftOut == whole);
}

TEST_F(PictureTest, DacWritesReachOnlyTheAttributeColoursThatUseTheirRegister) {
  Put(0, 10, 0xDB, 0x06);  // brown: attribute colour 6 shows DAC 20
  frame_.dacWrites = {{0, 0, 6, Rgb6{0x3F, 0x3F, 0x3F}}, {0, 0, 20, Rgb6{0, 0, 0x3F}}};
  Draw();
  EXPECT_EQ(CellDot(0, 10, 4, 4), 0x0000FFu);
  EXPECT_EQ(Rgb8Of(Rgb6{0x15, 0x2A, 0x01}), 0x55AA04u);
}

}  // namespace
