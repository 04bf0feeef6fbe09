#include "platform/hosts/picture/picture_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>
#include <ostream>

#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"

static void PrintTo(const LineSpan& lines, std::ostream* os) {
  *os << "lines " << lines.firstLine << ".." << lines.endLine;
}

namespace {

constexpr int64_t kStartUs = 1'000'000;
constexpr int64_t kEightFramesUs = 8 * kFrameNs / 1000;

// Frames of the booted machine, changed as a program changes them; each
// test runs on a screen that fills every line's dots and on one that leaves
// the lines drawn as runs to their runs.
class PictureScreenTest : public ::testing::TestWithParam<RunLineDots> {
 protected:
  void SetUp() override {
    machine.Boot(host_);
    machine.VideoSetCursorType(0x20, 0);  // hidden unless a test shows it
  }
  static void Put(int col, int row, uint8_t c, uint8_t attr) {
    machine.colourText[size_t((row * kTextColumns + col) * 2)] = c;
    machine.colourText[size_t((row * kTextColumns + col) * 2 + 1)] = attr;
  }
  static void WalkBeamTo(int64_t ns) {
    while (machine.ClockNs() < ns) machine.PortIn(0x21);  // 1 us a read
  }
  static int64_t NextFrameStartNs() { return (machine.ClockNs() / kFrameNs + 1) * kFrameNs; }
  static void SetDac0(Rgb6 colour) {
    machine.PortOut(0x3C8, 0);
    machine.PortOut(0x3C9, colour.r);
    machine.PortOut(0x3C9, colour.g);
    machine.PortOut(0x3C9, colour.b);
  }
  // The screen has taken the machine's frame and drawn it at nowUs.
  LineSpan Show(int64_t nowUs = kStartUs) {
    frame_ = machine.CurrentFrame();
    screen_.Present(frame_);
    return screen_.Draw(nowUs);
  }
  // The screen's picture is the frame drawn whole with the cursor's phase,
  // its text coloured afresh.
  void ExpectWholePicture(bool cursorOn) {
    TextColours colours;
    colours.Follow(frame_, cursorOn);
    DrawPicture(frame_, colours, *whole_);
    for (int y = 0; y < kPictureHeight; ++y) {
      const uint32_t* line = whole_->data() + y * kPictureWidth;
      ASSERT_TRUE(std::equal(line, line + kPictureWidth, screen_.LineDots(y))) << y;
    }
    EXPECT_TRUE(screen_.picture() == *whole_);
    ExpectRunsGiveThePicture();
  }
  // Every line given as runs holds the picture's dots.
  void ExpectRunsGiveThePicture() {
    for (int y = 0; y < kPictureHeight; ++y) {
      const std::span<const DrawnRuns::Run> runs = screen_.Runs(y);
      if (runs.empty()) continue;
      ASSERT_EQ(runs.front().start, 0) << y;
      ASSERT_EQ(runs.back().start, kPictureWidth) << y;
      std::vector<uint32_t> line(kPictureWidth);
      for (size_t i = 0; i + 1 < runs.size(); ++i) {
        ASSERT_LT(runs[i].start, runs[i + 1].start) << y;
        std::fill(line.begin() + runs[i].start, line.begin() + runs[i + 1].start, runs[i].dot);
      }
      EXPECT_TRUE(std::equal(line.begin(), line.end(), screen_.picture().begin() + y * kPictureWidth)) << y;
    }
  }

  HeadlessHost host_;
  PictureScreen screen_{kStartUs, GetParam()};
  Frame frame_;
  std::unique_ptr<Picture> whole_ = std::make_unique<Picture>();
};

TEST_P(PictureScreenTest, ACellChangesItsScanLinesOnlyWhereItsDotsChange) {
  Show();
  Put(10, 5, 0xDB, 0x07);  // a full block: all 16 lines of row 5
  EXPECT_EQ(Show(), (LineSpan{5 * kGlyphLines, 6 * kGlyphLines}));
  ExpectWholePicture(true);
  Put(3, 7, 0x00, 0x07);  // a blank of another character: the frame changed, no dot did
  EXPECT_EQ(Show(), LineSpan{});
  Put(3, 7, '_', 0x07);  // the underscore: its lines only
  const LineSpan underscore = Show();
  EXPECT_GE(underscore.firstLine, 7 * kGlyphLines);
  EXPECT_LE(underscore.endLine, 8 * kGlyphLines);
  EXPECT_FALSE(underscore.empty());
  ExpectWholePicture(true);
}

TEST_P(PictureScreenTest, TheSameFrameAgainChangesNothing) {
  Put(0, 0, 'A', 0x1F);
  EXPECT_FALSE(Show().empty());
  EXPECT_FALSE(screen_.Present(machine.CurrentFrame()));
  EXPECT_FALSE(screen_.Changed(kStartUs + 1));
  EXPECT_EQ(screen_.Draw(kStartUs + 1), LineSpan{});
}

TEST_P(PictureScreenTest, ADacWriteMidFrameChangesTheLinesFromItsScanLineOn) {
  Show();
  const int64_t frameStart = NextFrameStartNs();
  WalkBeamTo(frameStart + 200 * kScanLineNs);
  SetDac0({63, 0, 0});
  WalkBeamTo(frameStart + kFrameNs + kScanLineNs);
  EXPECT_EQ(Show(), (LineSpan{200, kPictureHeight}));
  ExpectWholePicture(true);
  EXPECT_EQ(screen_.Runs(200).size(), 3u);  // the write splits the line's one run in two
  // The next frame begins red: line 200 too, up to the dot of the write.
  WalkBeamTo(frameStart + 2 * kFrameNs + kScanLineNs);
  EXPECT_EQ(Show(), (LineSpan{0, 201}));
  ExpectWholePicture(true);
}

// A blink redraws the cursor's row alone, in the colours the DAC holds
// there mid-frame.
TEST_P(PictureScreenTest, TheCursorBlinksEveryEightFramesRedrawingOnlyItsLines) {
  const int64_t frameStart = NextFrameStartNs();
  WalkBeamTo(frameStart + 200 * kScanLineNs);
  SetDac0({0, 0, 42});
  WalkBeamTo(frameStart + kFrameNs + kScanLineNs);
  machine.cursorRow = 20;
  machine.cursorCol = 5;
  machine.VideoSetCursorType(6, 7);  // the cell's lines 14 and 15
  Show();
  ExpectWholePicture(true);
  for (int phase = 1; phase <= 4; ++phase) {
    const int64_t toggleUs = kStartUs + phase * kEightFramesUs;
    EXPECT_EQ(screen_.NextBlinkUs(toggleUs - 1), toggleUs) << phase;
    EXPECT_FALSE(screen_.Changed(toggleUs - 1)) << phase;
    EXPECT_EQ(screen_.Draw(toggleUs - 1), LineSpan{}) << phase;
    EXPECT_TRUE(screen_.Changed(toggleUs)) << phase;
    EXPECT_EQ(screen_.Draw(toggleUs), (LineSpan{20 * kGlyphLines + 14, 21 * kGlyphLines})) << phase;
    ExpectWholePicture(phase % 2 == 0);
  }
}

// Frames that change every line, as the colour bands do, with blinks of the
// cursor between them: the picture stays the whole frame after each.
TEST_P(PictureScreenTest, WholeFramesAndBlinksBetweenThemKeepThePictureWhole) {
  machine.cursorRow = 3;
  machine.VideoSetCursorType(6, 7);
  for (int phase = 0; phase < 4; ++phase) {
    const int64_t frameStart = NextFrameStartNs();
    SetDac0({uint8_t(phase * 20), 0, uint8_t(63 - phase * 20)});
    WalkBeamTo(frameStart + kFrameNs + kScanLineNs);
    const int64_t phaseUs = kStartUs + phase * kEightFramesUs;
    EXPECT_EQ(Show(phaseUs), (LineSpan{0, kPictureHeight})) << phase;
    ExpectWholePicture(phase % 2 == 0);
    EXPECT_EQ(screen_.Draw(phaseUs + kEightFramesUs), (LineSpan{3 * kGlyphLines + 14, 4 * kGlyphLines}))
        << phase;
    ExpectWholePicture(phase % 2 == 1);
  }
}

TEST_P(PictureScreenTest, ACursorNotShownNeverBlinks) {
  struct Case {
    const char* name;
    uint8_t row, start, end;
  };
  for (const Case& c : {Case{"hidden by bit 5", 3, 0x26, 7}, Case{"start below the end", 3, 7, 6},
                        Case{"on a row below the picture", 30, 6, 7}}) {
    machine.cursorRow = c.row;
    machine.VideoSetCursorType(c.start, c.end);
    Show();
    EXPECT_EQ(screen_.NextBlinkUs(kStartUs), std::nullopt) << c.name;
    EXPECT_FALSE(screen_.Changed(kStartUs + kEightFramesUs)) << c.name;
    EXPECT_EQ(screen_.Draw(kStartUs + kEightFramesUs), LineSpan{}) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(RunLines, PictureScreenTest, ::testing::Values(RunLineDots::Filled, RunLineDots::LeftOut),
                         [](const ::testing::TestParamInfo<RunLineDots>& param) {
                           return param.param == RunLineDots::Filled ? "Filled" : "LeftOut";
                         });

}  // namespace
