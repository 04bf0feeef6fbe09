#include "toolkit/keyboard_state.h"

#include <gtest/gtest.h>

#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"
#include "platform/machine/pc_keyboard.h"

namespace {

TEST(ShiftKeyDown, EachLetterTestsItsOwnBitInEitherCase) {
  HeadlessHost host;
  machine.Boot(host);
  const std::pair<char, uint8_t> letters[] = {
      {'A', kAltFlag}, {'C', kCtrlFlag}, {'L', kLeftShiftFlag}, {'R', kRightShiftFlag}};
  for (const auto& [letter, bit] : letters) {
    for (const auto& [other, otherBit] : letters) {
      machine.keyboardFlags = otherBit;
      const bool expected = bit == otherBit;
      EXPECT_EQ(ShiftKeyDown(letter), expected) << letter << " with flags " << int(otherBit);
      EXPECT_EQ(ShiftKeyDown(char(letter - 'A' + 'a')), expected)
          << letter << " with flags " << int(otherBit);
    }
    machine.keyboardFlags = uint8_t(0xFF & ~bit);
    EXPECT_FALSE(ShiftKeyDown(letter)) << letter << " with every other bit set";
  }
}

}  // namespace
