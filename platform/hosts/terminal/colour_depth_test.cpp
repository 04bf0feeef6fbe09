#include "platform/hosts/terminal/colour_depth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ColourDepth, ForcedByTheUserOnlyWithAKnownValue) {
  EXPECT_EQ(ForcedColourDepth("16"), ColourDepth::Ansi16);
  EXPECT_EQ(ForcedColourDepth("256"), ColourDepth::Palette256);
  EXPECT_EQ(ForcedColourDepth("24bit"), ColourDepth::TrueColour);
  for (const char* value : {"", "24", "truecolor", "256 ", "1"})
    EXPECT_EQ(ForcedColourDepth(value), std::nullopt);
  EXPECT_TRUE(ColorTermSaysTrueColour("truecolor"));
  EXPECT_TRUE(ColorTermSaysTrueColour("24bit"));
  EXPECT_FALSE(ColorTermSaysTrueColour("yes"));
}

// Answers to the probe as terminals send them, in pieces as they may
// arrive, between keys: the keys pass, the answers do not.
TEST(ColourDepth, AnswersAreTakenOutOfTheInput) {
  struct Case {
    std::vector<std::string> chunks;
    std::string keys;
    bool trueColour;
  };
  const Case cases[] = {
      {{"\x1bP1$r0;48:2::1:2:3m\x1b\\"}, "", true},                        // colons, empty colour space
      {{"a\x1bP1$r48;2;1;2;3m\x1b\\b"}, "ab", true},                       // semicolons
      {{"\x1bP1$r0;48:2", "::1:2:3m\x1b", "\\x"}, "x", true},              // split anywhere
      {{"k\x1b", "P1$r48;2;1;2;3m\x1b\\"}, "k", true},                     // split after its Esc
      {{"\x1bP1$r0;48;5;16m\x1b\\"}, "", false},                           // a 256-colour terminal
      {{"\x1bP0$r\x1b\\q"}, "q", false},                                   // not understood
      {{"\x1bP1$r48;2;1;2;3\x1b\\"}, "", false},                           // not a colour setting
      {{"\x1bP" + std::string(300, '1'), "2\x1b\\z"}, "2\x1b\\z", false},  // too long: dropped
  };
  for (const Case& c : cases) {
    SettingReplies replies;
    replies.Await(true);
    std::string keys;
    for (const std::string& chunk : c.chunks) keys += replies.Filter(chunk);
    EXPECT_EQ(keys, c.keys) << c.chunks[0];
    EXPECT_EQ(replies.trueColour(), c.trueColour) << c.chunks[0];
  }
  SettingReplies after;
  EXPECT_EQ(after.Filter("\x1b"), "\x1b") << "a lone Esc is a key once no answer is awaited";
}

#ifdef BCV_HAVE_TINFO
TEST(ColourDepth, TerminfoDescribesTheTerminal) {
  const TerminalDescription xterm256 = DescribeTerminal("xterm-256color");
  EXPECT_EQ(xterm256.colours, ColourDepth::Palette256);
  EXPECT_FALSE(xterm256.trueColour);
  EXPECT_TRUE(xterm256.repeat);
  EXPECT_TRUE(xterm256.backgroundErase);
  const TerminalDescription linux = DescribeTerminal("linux");
  EXPECT_EQ(linux.colours, ColourDepth::Ansi16);
  EXPECT_FALSE(linux.repeat);
  const TerminalDescription unknown = DescribeTerminal("no-such-terminal-256color");
  EXPECT_EQ(unknown.colours, ColourDepth::Palette256) << "an unknown terminal by its name";
}
#endif

}  // namespace
