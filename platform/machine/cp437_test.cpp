#include "platform/machine/cp437.h"

#include <gtest/gtest.h>

namespace {

// What text types: characters of code page 437 from 20h up; nothing for a
// character without a code page 437 form, nor for the symbols that code
// page 437 keeps below 20h, which would arrive as editing keys.
TEST(TypedCharacter, TextNeverBecomesAControlCode) {
  struct Case {
    char32_t u;
    std::optional<uint8_t> typed;
  };
  const Case cases[] = {
      {U'A', 'A'},
      {U' ', ' '},
      {U'~', '~'},
      {U'\u00E9', 0x82},  // é
      {U'\u2591', 0xB0},
      {U'\u00A0', 0xFF},
      {U'\u263A', std::nullopt},  // ☺ is 01h
      {U'\u266A', std::nullopt},  // ♪
      {U'\u00A7', std::nullopt},  // §
      {U'\u2190', std::nullopt},  // ←
      {U'\r', std::nullopt},
      {U'\x7F', std::nullopt},
      {U'\u20AC', std::nullopt},  // € has none
  };
  for (const Case& c : cases) EXPECT_EQ(TypedCharacter(c.u), c.typed) << "U+" << std::hex << uint32_t(c.u);
}

}  // namespace
