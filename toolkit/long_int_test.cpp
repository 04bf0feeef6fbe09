#include "toolkit/long_int.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseLongInt, Rules) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"12.7", 12},
      {" 1 0 ", 10},
      {"-12", -12},
      {"--5", -5},
      {"5-", 5},
      {"1a2", 12},
      {"-", 0},
      {"", 0},
      {"9999999999", 0},
      {"005", 5},
      {"  5", 5},
      {"000", 0},
      {"2147483647", 2147483647},
      // Not above "2147483648" by character comparison: the sum wraps.
      {"2147483648", int32_t(0x80000000u)},
      {"-2147483648", int32_t(0x80000000u)},
      // Ten characters compared as text: "10000000000" is below "2147483648".
      {"10000000000", int32_t(10000000000LL & 0xFFFFFFFF)},
      {"3000000000", 0},
      {"1.5.5", 1},
      {".9", 0},
      {"- 7", -7},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLongInt(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
