/*
 * Holds RunScale to the dots ScaleSharp gives for the same source and size. The sources are 720 by
 * 400 pictures of random runs, and the tests feed them in by different ways: whole, with some rows
 * taken again, with each dot changed on the way in, and as ready-made runs. Scaled and ScaledSharp
 * produce the two sides of each comparison.
 */
#include "platform/hosts/picture/run_scale.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A picture of runs of random colours whose lengths go up to longest: 1 gives
// a new colour at nearly every dot.
std::vector<uint32_t> RunsPicture(int width, int height, int longest, uint32_t seed) {
  // The generator's sequence is fixed by its seed, so a failing picture comes out the same on the
  // next run.
  std::mt19937 random(seed);
  std::vector<uint32_t> dots(size_t(width * height));
  uint32_t colour = 0;
  int left = 0;
  for (uint32_t& dot : dots) {
    // The dot that picks a colour counts towards its run, so a remainder of 0..longest-1 gives
    // lengths of 1..longest. Runs carry on over the ends of rows, and longest must not be 0.
    if (left-- <= 0) {
      colour = uint32_t(random()) & 0xFFFFFF;
      left = int(random() % uint32_t(longest));
    }
    dot = colour;
  }
  return dots;
}

std::vector<uint32_t> Scaled(RunScale& scale, int width, int height) {
  // No source here has 0xDE as a top byte, so an output dot left unwritten shows up as a
  // difference.
  std::vector<uint32_t> out(size_t(width * height), 0xDEADBEEF);
  scale.Scale(out.data(), width);
  return out;
}

std::vector<uint32_t> ScaledSharp(const std::vector<uint32_t>& source, int sourceWidth, int sourceHeight, int width,
                                  int height) {
  std::vector<uint32_t> out(size_t(width * height));
  ScaleSharp(source.data(), sourceWidth, sourceHeight, width, height, out.data(), width);
  return out;
}

struct Size {
  int width, height;
};

// Up by fractions and by whole factors, down, and the picture's own size.
constexpr Size kSizes[] = {{774, 581}, {720, 540}, {1440, 800}, {1440, 1080}, {1000, 751}, {2160, 1600},
                           {720, 400}, {640, 480},  {300, 200},  {1, 1}};

TEST(RunScaleTest, GivesTheSharpScaleDotForDot) {
  for (const int longest : {1, 3, 40, 800}) {
    const std::vector<uint32_t> source = RunsPicture(720, 400, longest, uint32_t(longest));
    for (const Size size : kSizes) {
      SCOPED_TRACE(testing::Message() << "runs up to " << longest << ", " << size.width << "x" << size.height);
      RunScale scale(720, 400, size.width, size.height);
      scale.TakeRows(source.data());
      ASSERT_EQ(Scaled(scale, size.width, size.height), ScaledSharp(source, 720, 400, size.width, size.height));
    }
  }
}

TEST(RunScaleTest, RowsTakenAgainAndRowsWrittenAloneMatchTheWhole) {
  std::vector<uint32_t> source = RunsPicture(720, 400, 30, 7);
  RunScale scale(720, 400, 1000, 751);
  scale.TakeRows(source.data());
  const std::vector<uint32_t> changed = RunsPicture(720, 400, 5, 8);
  // Rows 100..116 change in the source as well, so the reference below is scaled from the same
  // mixture of old and new rows that the scale now holds.
  std::copy(changed.begin() + 100 * 720, changed.begin() + 117 * 720, source.begin() + 100 * 720);
  scale.TakeRows(source.data(), 100, 117);
  const RowSpan rows = scale.RowsShowing(100, 117);
  const std::vector<uint32_t> whole = ScaledSharp(source, 720, 400, 1000, 751);
  std::vector<uint32_t> part(size_t(1000 * (rows.endRow - rows.firstRow)));
  scale.Scale(part.data(), 1000, rows.firstRow, rows.endRow);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + rows.firstRow * 1000));
  // Scaling everything again also shows that the rows not retaken were kept.
  EXPECT_EQ(Scaled(scale, 1000, 751), whole);
  EXPECT_EQ(rows.firstRow, RowsShowing(400, 751, 100, 117).firstRow);
  EXPECT_EQ(rows.endRow, RowsShowing(400, 751, 100, 117).endRow);
}

// 0x00112233 becomes 0xFF332211.
uint32_t Swapped(uint32_t dot) { return 0xFF000000u | (dot & 0xFF) << 16 | (dot & 0xFF00) | (dot >> 16 & 0xFF); }

// The order of changing and mixing does not matter because each byte is mixed by itself, and a top
// byte of 0xFF mixed with 0xFF stays 0xFF.
TEST(RunScaleTest, DotsChangedOnTheWayInScaleAsIfChangedBefore) {
  const std::vector<uint32_t> source = RunsPicture(720, 400, 12, 3);
  std::vector<uint32_t> swapped(source.size());
  std::transform(source.begin(), source.end(), swapped.begin(), Swapped);
  RunScale scale(720, 400, 774, 581);
  scale.TakeRows(source.data(), 0, 400, Swapped);
  EXPECT_EQ(Scaled(scale, 774, 581), ScaledSharp(swapped, 720, 400, 774, 581));
}

// Runs handed over row by row, split where the dot does not change (at
// every 7th dot), scale as the rows' own dots do.
TEST(RunScaleTest, RunsGivenWithNeedlessSplitsScaleAsTheirDots) {
  struct GivenRun {
    int start;
    uint32_t dot;
  };
  const std::vector<uint32_t> source = RunsPicture(720, 400, 40, 5);
  RunScale scale(720, 400, 774, 581);
  for (int y = 0; y < 400; ++y) {
    const uint32_t* row = source.data() + y * 720;
    std::vector<GivenRun> runs;
    for (int x = 0; x < 720; ++x) {
      // The test for x == 0 comes first so that row[x - 1] is not read before the row's start.
      if (x == 0 || row[x] != row[x - 1] || x % 7 == 0) runs.push_back({x, row[x]});
    }
    // The closing run marks where the last one ends; its dot is never shown.
    runs.push_back({720, 0});
    scale.TakeRuns(y, runs, Swapped);
  }
  std::vector<uint32_t> swapped(source.size());
  std::transform(source.begin(), source.end(), swapped.begin(), Swapped);
  EXPECT_EQ(Scaled(scale, 774, 581), ScaledSharp(swapped, 720, 400, 774, 581));
}

}  // namespace
