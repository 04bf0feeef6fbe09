// The answers that tell whether a terminal shows images, read by the input
// decoder: none of them is a key, and each one counts only as it is meant.
#include <gtest/gtest.h>

#include <string>

#include "platform/hosts/ansi/terminal_input.h"

namespace {

constexpr int64_t kLater = 10'000'000;

TerminalReplies RepliesTo(const std::string& bytes) {
  TerminalInput input;
  input.Feed(bytes, 0);
  input.Timeout(kLater);
  EXPECT_FALSE(input.Take(kLater).has_value()) << testing::PrintToString(bytes) << " was taken for a key";
  return input.replies();
}

TEST(TerminalImageReplies, KittyGraphicsOnlyWhereTheQueryWasAnsweredOk) {
  const struct {
    const char* bytes;
    bool kitty;
  } cases[] = {
      {"\x1b_Gi=31;OK\x1b\\", true},
      {"\x1b_Gi=31,p=4;OK\x1b\\", true},
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", false},
      {"\x1b_Gi=3;OK\x1b\\", false},     // another image's answer
      {"\x1b_Gi=310;OK\x1b\\", false},
      {"\x1b_Gi=31;OK \x1b\\", false},
      {"\x1b_i=31;OK\x1b\\", false},     // not graphics
  };
  for (const auto& c : cases) EXPECT_EQ(RepliesTo(c.bytes).kittyGraphics, c.kitty) << testing::PrintToString(c.bytes);
}

TEST(TerminalImageReplies, SixelFromAttributeFourAfterTheClass) {
  EXPECT_TRUE(RepliesTo("\x1b[?62;4;22c").sixel);
  EXPECT_TRUE(RepliesTo("\x1b[?65;1;2;4;6;9;15;22c").sixel);
  EXPECT_FALSE(RepliesTo("\x1b[?62;22c").sixel);
  EXPECT_FALSE(RepliesTo("\x1b[?4c").sixel);  // class 4 is no sixel
  EXPECT_FALSE(RepliesTo("\x1b[>4;1c").sixel);  // secondary attributes
}

TEST(TerminalImageReplies, SizesRegistersAndMultiplexers) {
  const TerminalReplies sizes = RepliesTo("\x1b[6;17;9t\x1b[4;425;720t\x1b[?1;0;1024S");
  EXPECT_EQ(sizes.cell, (Pixels{9, 17}));
  EXPECT_EQ(sizes.textArea, (Pixels{720, 425}));
  EXPECT_EQ(sizes.sixelRegisters, 1024);
  EXPECT_EQ(RepliesTo("\x1b[?1;3;0S").sixelRegisters, 0);  // a failure reports no count
  EXPECT_TRUE(RepliesTo("\x1b[>84;0;0c").Multiplexer());
  EXPECT_TRUE(RepliesTo("\x1b[>83;40500;0c").Multiplexer());
  EXPECT_FALSE(RepliesTo("\x1b[>1;4000;15c").Multiplexer());
  EXPECT_FALSE(RepliesTo("\x1b[?62;22c").Multiplexer());
}

}  // namespace
