#include "app/bar_speed.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string text;
  int16_t value;
  uint16_t errorPosition;
};

TEST(ParseBarSpeed, AcceptsAndRejectsLikeTheCommandLine) {
  const Case cases[] = {
      {"5", 5, 0},
      {"-3", -3, 0},
      {"+7", 7, 0},
      {"$10", 16, 0},
      {"007", 7, 0},
      {"   12", 12, 0},
      {"70000", 4464, 0},
      {"65535", -1, 0},
      {"$FFFF", -1, 0},
      {"$ffff", -1, 0},
      {"-$10", -16, 0},
      {"2147483647", -1, 0},
      {"-2147483648", 0, 0},
      {"$FFFFFFFF", -1, 0},
      {"$7FFFFFFF", -1, 0},
      {"-$80000000", 0, 0},
      {"$00000000000001", 1, 0},
      {"2147483648", 0, 10},
      {"-2147483649", 0, 11},
      {"$100000000", 0, 10},
      {"abc", 0, 1},
      {"3x", 0, 2},
      {"+", 0, 2},
      {"-", 0, 2},
      {"$", 0, 2},
      {"+$", 0, 3},
      {"", 0, 1},
      {"  ", 0, 3},
      {"5 ", 0, 2},
      {"$1G", 0, 3},
      {"--5", 0, 2},
      {"/h", 0, 1},
      {"1.5", 0, 2},
      // The argument is a text of at most 255 characters: a longer one is
      // cut, so a fault far out cannot give a position that wraps to 0.
      {std::string(65535, ' ') + "x", 0, 256},
  };
  for (const Case& c : cases) {
    const BarSpeed speed = ParseBarSpeed(c.text);
    EXPECT_EQ(speed.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(speed.errorPosition, c.errorPosition) << '"' << c.text << '"';
  }
}

}  // namespace
