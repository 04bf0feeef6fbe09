#include "platform/hosts/picture/sharp_scale.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/hosts/picture/dot_mix.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// Each of the four bytes of a and b mixed by itself.
uint32_t MixBytes(uint32_t a, uint32_t b, uint32_t weight) {
  uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t first = (a >> shift) & 0xFF, second = (b >> shift) & 0xFF;
    mixed |= ((first * (256 - weight) + second * weight) >> 8) << shift;
  }
  return mixed;
}

// Sharp scaling by its definition, dot by dot: two source rows mixed along
// the width, then those two mixed down the height.
std::vector<uint32_t> ScaledDotByDot(const std::vector<uint32_t>& source, int sourceWidth, int sourceHeight,
                                     int width, int height) {
  const std::vector<ScaleTap> across = SharpTaps(sourceWidth, width), down = SharpTaps(sourceHeight, height);
  std::vector<uint32_t> out(size_t(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const ScaleTap &h = across[size_t(x)], &v = down[size_t(y)];
      auto at = [&](int row, int col) { return source[size_t(row * sourceWidth + col)]; };
      const uint32_t top = MixBytes(at(v.first, h.first), at(v.first, h.second), h.weight);
      const uint32_t bottom = MixBytes(at(v.second, h.first), at(v.second, h.second), h.weight);
      out[size_t(y * width + x)] = MixBytes(top, bottom, v.weight);
    }
  }
  return out;
}

std::vector<uint32_t> RandomDots(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint32_t> dots(count);
  for (uint32_t& dot : dots) dot = uint32_t(random());
  return dots;
}

TEST(SharpScaleTest, MixingRowsMixesEveryByteOfEveryDot) {
  const std::vector<uint32_t> a = RandomDots(37, 1), b = RandomDots(37, 2);
  for (const uint32_t weight : {0u, 1u, 77u, 128u, 255u, 256u}) {
    for (const int count : {0, 1, 3, 4, 5, 8, 37}) {
      std::vector<uint32_t> out(38, 0xDEADBEEF);
      MixRows(a.data(), b.data(), weight, out.data(), count);
      for (int x = 0; x < count; ++x) {
        ASSERT_EQ(out[size_t(x)], MixBytes(a[size_t(x)], b[size_t(x)], weight)) << weight << " dot " << x;
        ASSERT_EQ(MixDots(a[size_t(x)], b[size_t(x)], weight), out[size_t(x)]);
      }
      EXPECT_EQ(out[size_t(count)], 0xDEADBEEFu) << "written past the row";
    }
  }
}

// The scale against its definition: the picture at the window's usual sizes
// (whole and fractional multiples of either axis), odd sizes whose rows do
// not fill the vector lanes, smaller than the source, and tiny.
TEST(SharpScaleTest, ScaleEqualsTheDefinitionDotByDot) {
  struct Case {
    int sourceWidth, sourceHeight, width, height;
  };
  for (const Case& test : {Case{720, 400, 720, 540}, Case{720, 400, 1440, 1080}, Case{720, 400, 1920, 1440},
                           Case{720, 400, 1024, 768}, Case{720, 400, 2160, 1620}, Case{720, 400, 723, 542},
                           Case{720, 400, 1441, 1081}, Case{720, 400, 533, 400}, Case{720, 400, 3, 2},
                           Case{5, 3, 13, 7}, Case{7, 5, 7, 15}, Case{1, 1, 5, 5}}) {
    SCOPED_TRACE(::testing::Message() << test.sourceWidth << "x" << test.sourceHeight << " to " << test.width
                                      << "x" << test.height);
    const std::vector<uint32_t> source = RandomDots(size_t(test.sourceWidth * test.sourceHeight), 7);
    const std::vector<uint32_t> expected =
        ScaledDotByDot(source, test.sourceWidth, test.sourceHeight, test.width, test.height);
    const int pitch = test.width + 3;
    std::vector<uint32_t> out(size_t(pitch * test.height), 0xDEADBEEF);
    SharpScale scale(test.sourceWidth, test.sourceHeight, test.width, test.height);
    scale.Scale(source.data(), out.data(), pitch);
    for (int y = 0; y < test.height; ++y) {
      for (int x = 0; x < pitch; ++x) {
        const uint32_t want = x < test.width ? expected[size_t(y * test.width + x)] : 0xDEADBEEF;
        ASSERT_EQ(out[size_t(y * pitch + x)], want) << "dot " << x << "," << y;
      }
    }
  }
}

// A kept scale scales parts of the rows as the whole, and after its source
// changed uses none of the rows it scaled before: the second part begins
// where the first ended.
TEST(SharpScaleTest, KeptScaleScalesPartsAsTheWholeAndFollowsTheSource) {
  for (const int width : {720, 1440, 1920}) {
    const int height = width * 3 / 4;
    SharpScale scale(720, 400, width, height);
    std::vector<uint32_t> source = RandomDots(720 * 400, 3);
    std::vector<uint32_t> out(size_t(width * height));
    scale.Scale(source.data(), out.data(), width);
    for (const RowSpan changed : {RowSpan{100, 140}, RowSpan{139, 160}}) {
      for (int y = changed.firstRow; y < changed.endRow; ++y) {
        for (int x = 0; x < 720; ++x) source[size_t(y * 720 + x)] ^= 0x00FFFFFF;
      }
      const RowSpan rows = scale.RowsShowing(changed.firstRow, changed.endRow);
      scale.Scale(source.data(), out.data() + size_t(rows.firstRow * width), width, rows.firstRow, rows.endRow);
    }
    ASSERT_TRUE(out == ScaledDotByDot(source, 720, 400, width, height)) << width;
  }
}

TEST(SharpScaleTest, WholeMultiplesRepeatEachDot) {
  const std::vector<ScaleTap> taps = SharpTaps(3, 6);
  ASSERT_EQ(taps.size(), 6u);
  for (int o = 0; o < 6; ++o) {
    EXPECT_EQ(taps[size_t(o)].first, o / 2);
    EXPECT_EQ(taps[size_t(o)].weight, 0u);
  }
}

TEST(SharpScaleTest, BetweenMultiplesOnlyEdgesAreMixedAndOnlyWithTheNeighbour) {
  struct Case {
    int from, to;
  };
  for (const Case& test :
       {Case{400, 540}, Case{400, 1080}, Case{720, 1920}, Case{400, 300}, Case{720, 533}}) {
    const std::vector<ScaleTap> taps = SharpTaps(test.from, test.to);
    int mixed = 0;
    for (size_t o = 0; o < taps.size(); ++o) {
      const ScaleTap& tap = taps[o];
      ASSERT_GE(tap.first, 0);
      ASSERT_LT(tap.second, test.from);
      ASSERT_TRUE(tap.second == tap.first || tap.second == tap.first + 1) << o;
      ASSERT_LT(tap.weight, 256u);
      if (o > 0) {
        ASSERT_GE(tap.first, taps[o - 1].first);  // in order, nothing skipped back
      }
      mixed += tap.weight != 0;
    }
    // Enlarging: at most one mixed dot between two source dots.
    if (test.to > test.from) {
      EXPECT_LT(mixed, test.from) << test.from << "->" << test.to;
    }
  }
}

TEST(SharpScaleTest, ThinLineStaysSharp) {
  // A 720x400 picture with one white scan line and one white column.
  std::vector<uint32_t> source(720 * 400, 0);
  for (int x = 0; x < 720; ++x) source[size_t(200 * 720 + x)] = kWhite;
  for (int y = 0; y < 400; ++y) source[size_t(y * 720 + 300)] = kWhite;
  std::vector<uint32_t> out(720 * 540);
  ScaleSharp(source.data(), 720, 400, 720, 540, out.data(), 720);
  // The column keeps one dot of width: the width is a whole multiple.
  for (int y = 0; y < 540; ++y) {
    ASSERT_EQ(out[size_t(y * 720 + 300)], kWhite);
    ASSERT_EQ(out[size_t(y * 720 + 299)], out[size_t(y * 720 + 10)]) << y;  // black, or the line's row
  }
  // The line covers at least one row fully and is spread over at most three.
  int lit = 0, full = 0;
  for (int y = 0; y < 540; ++y) {
    const uint32_t dot = out[size_t(y * 720 + 10)];
    lit += dot != 0;
    full += dot == kWhite;
  }
  EXPECT_GE(full, 1);
  EXPECT_LE(lit, 3);
}

TEST(SharpScaleTest, WidthAndHeightScaleAlike) {
  // A checkerboard of 2x2 dots at 3x: every output dot is one source dot's colour.
  std::vector<uint32_t> source(4 * 4);
  for (int i = 0; i < 16; ++i) source[size_t(i)] = ((i % 4) / 2 + (i / 8)) % 2 ? kWhite : 0;
  std::vector<uint32_t> out(12 * 12 + 12);
  ScaleSharp(source.data(), 4, 4, 12, 12, out.data(), 13);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x)
      ASSERT_EQ(out[size_t(y * 13 + x)], source[size_t(y / 3 * 4 + x / 3)]) << x << "," << y;
  }
}

TEST(SharpScaleTest, PartOfTheRowsScalesAsTheWhole) {
  std::vector<uint32_t> source(720 * 400);
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  std::vector<uint32_t> whole(720 * 540), part(720 * 540);
  ScaleSharp(source.data(), 720, 400, 720, 540, whole.data(), 720);
  const RowSpan rows = RowsShowing(400, 540, 32, 48);
  EXPECT_LE(rows.firstRow, 32 * 540 / 400);
  EXPECT_GE(rows.endRow, 48 * 540 / 400);
  EXPECT_LT(rows.endRow - rows.firstRow, 16 * 540 / 400 + 3);
  ScaleSharp(source.data(), 720, 400, 720, 540, part.data(), 720, rows.firstRow, rows.endRow);
  for (int y = rows.firstRow; y < rows.endRow; ++y) {
    for (int x = 0; x < 720; ++x) {
      ASSERT_EQ(part[size_t((y - rows.firstRow) * 720 + x)], whole[size_t(y * 720 + x)]) << x << "," << y;
    }
  }
  // Every row outside the span shows nothing of those source rows.
  const std::vector<ScaleTap> taps = SharpTaps(400, 540);
  for (int y = 0; y < 540; ++y) {
    const bool shows = taps[size_t(y)].second >= 32 && taps[size_t(y)].first < 48;
    EXPECT_EQ(shows, y >= rows.firstRow && y < rows.endRow) << y;
  }
}

}  // namespace
