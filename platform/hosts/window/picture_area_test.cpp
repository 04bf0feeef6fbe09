#include "platform/hosts/window/picture_area.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureAreaTest, WindowOpensAtTheLargestWholeMultipleThatFits) {
  struct Case {
    Extent usable, window;
  };
  for (const Case& test :
       {Case{{1920, 1050}, {720, 540}}, Case{{1920, 1080}, {1440, 1080}}, Case{{3840, 2100}, {2160, 1620}},
        Case{{800, 600}, {720, 540}}, Case{{640, 480}, {640, 480}}, Case{{1000, 300}, {400, 300}},
        Case{{0, 0}, {4, 3}}}) {
    EXPECT_EQ(WindowSizeFor(test.usable), test.window) << test.usable.width << "x" << test.usable.height;
  }
}

TEST(PictureAreaTest, PictureKeepsFourToThreeWithBarsAroundIt) {
  EXPECT_EQ(PictureAreaIn({720, 540}), (Area{0, 0, 720, 540}));
  EXPECT_EQ(PictureAreaIn({1920, 1080}), (Area{240, 0, 1440, 1080}));
  EXPECT_EQ(PictureAreaIn({800, 1000}), (Area{0, 200, 800, 600}));
}

}  // namespace
