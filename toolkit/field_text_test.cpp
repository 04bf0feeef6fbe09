#include "toolkit/field_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PadField, ExactlyWidthCharactersWithoutNul) {
  struct Case {
    std::string text;
    int width;
    std::string result;
  };
  const Case cases[] = {
      {"ab", 5, "ab   "},
      {"abcdef", 3, "abc"},
      {"", 0, ""},
      {"abc", 0, ""},
      {"", 4, "    "},
      {"abc", 3, "abc"},
      {std::string("a\0b", 3), 3, "a b"},
      {std::string("\0\0x\0", 4), 6, "  x   "},
      {std::string("abc\0", 4), 3, "abc"},
      {std::string(300, 'q'), 255, std::string(255, 'q')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadField(c.text, c.width), c.result) << "width " << c.width;
  }
}

TEST(Blanks, NBlanks) {
  EXPECT_EQ(Blanks(0), "");
  EXPECT_EQ(Blanks(1), " ");
  EXPECT_EQ(Blanks(255), std::string(255, ' '));
}

}  // namespace
