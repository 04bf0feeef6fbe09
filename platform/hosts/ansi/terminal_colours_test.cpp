#include "platform/hosts/ansi/terminal_colours.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/hosts/ansi/terminal_input.h"

namespace {

// The answers as the terminal sends them, among keys, through the decoder:
// what is taken, and that none of it is typed.
TEST(TerminalColours, TakenFromTheAnswersInTheirOneForm) {
  const struct {
    const char* what;
    std::string bytes;
    std::string background, cursor;
    std::string nextRead = "";
  } cases[] = {
      {"both, ended by ST and BEL", "\x1b]11;rgb:ffff/fefe/0000\x1b\\\x1b]12;rgb:0/00/000\a",
       "rgb:ffff/fefe/0000", "rgb:0/00/000"},
      {"split between reads", "\x1b]11;rgb:12/34", "rgb:12/34/56", "", "/56\x1b\\"},
      {"the foreground is not asked", "\x1b]10;rgb:ff/ff/ff\x1b\\", "", ""},
      {"a name", "\x1b]11;white\x1b\\", "", ""},
      {"a hash colour", "\x1b]11;#ffffff\x1b\\", "", ""},
      {"four parts", "\x1b]12;rgb:ff/ff/ff/ff\x1b\\", "", ""},
      {"five digits", "\x1b]12;rgb:fffff/ff/ff\x1b\\", "", ""},
      {"an empty part", "\x1b]12;rgb:ff//ff\x1b\\", "", ""},
      {"not hex", "\x1b]12;rgb:fg/ff/ff\x1b\\", "", ""},
      {"bytes left after it", "\x1b]12;rgb:ff/ff/ff;\x1b\\", "", ""},
      {"the question echoed", "\x1b]11;?\x1b\\", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalInput input(KeyboardDialect::Xterm);
    input.Feed(c.bytes, 0);
    if (!c.nextRead.empty()) input.Feed(c.nextRead, 1000);
    input.Timeout(1'000'000);
    EXPECT_EQ(input.replies().colours.background, c.background);
    EXPECT_EQ(input.replies().colours.cursor, c.cursor);
    EXPECT_FALSE(input.Take(2'000'000).has_value()) << "typed";
  }
}

// The run's colours only for those answered (or the cursor's untold, in
// urxvt); given back as answered, then reset to the terminal's default.
TEST(TerminalColours, SetAndGivenBackForTheColoursAnswered) {
  TerminalColours none;
  EXPECT_EQ(none.RunBytes(), "");
  EXPECT_EQ(none.GiveBackBytes(), "");
  TerminalColours both{"rgb:ff/ff/ff", "rgb:0000/0000/0000"};
  EXPECT_EQ(both.RunBytes(), "\x1b]11;rgb:00/00/00\x1b\\\x1b]12;rgb:aa/aa/aa\x1b\\");
  EXPECT_EQ(both.GiveBackBytes(),
            "\x1b]11;rgb:ff/ff/ff\x1b\\\x1b]111\x1b\\\x1b]12;rgb:0000/0000/0000\x1b\\\x1b]112\x1b\\");
  TerminalColours cursorOnly{"", "rgb:ff/00/00"};
  EXPECT_EQ(cursorOnly.RunBytes(), "\x1b]12;rgb:aa/aa/aa\x1b\\");
  EXPECT_EQ(cursorOnly.GiveBackBytes(), "\x1b]12;rgb:ff/00/00\x1b\\\x1b]112\x1b\\");
  TerminalColours untold;
  untold.cursorUntold = true;
  EXPECT_EQ(untold.RunBytes(), "\x1b]12;rgb:aa/aa/aa\x1b\\");
  EXPECT_EQ(untold.GiveBackBytes(), "\x1b]112\a");
}

// The secondary device attributes name the terminal's kind; they are no key.
TEST(TerminalColours, SecondaryAttributesNameTheKind) {
  TerminalInput input(KeyboardDialect::Xterm);
  EXPECT_EQ(input.replies().terminalKind, -1);
  input.Feed("\x1b[>24;279;0c", 0);
  input.Timeout(1'000'000);
  EXPECT_EQ(input.replies().terminalKind, 24);
  EXPECT_FALSE(input.Take(2'000'000).has_value());
}

}  // namespace
