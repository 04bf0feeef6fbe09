// The colour depth the built program chooses, from the user, the
// environment, terminfo and the terminal's answer to its question.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/program_on_terminal.h"

namespace {

constexpr char kAskTrueColour[] = "\x1bP$qm\x1b\\";

TEST(TerminalColours, ChosenFromTheUserTheEnvironmentAndTheTerminal) {
  struct Case {
    const char* what;
    std::string term, colorTerm, forced, answer;
    bool asked;
    std::string colourSent;
    std::string mlterm = "", vteVersion = "";
  };
  const std::string trueColourAnswer = "\x1bP1$r0;48:2::1:2:3m\x1b\\";
  const Case cases[] = {
      {"the terminal keeps 24 bits", "xterm-256color", "", "", trueColourAnswer, true, "48;2;"},
      {"the terminal answers with 256", "xterm-256color", "", "", "\x1bP1$r0;48;5;16m\x1b\\", true, "48;5;"},
      {"the terminal does not answer", "xterm-256color", "", "", "", true, "48;5;"},
      {"COLORTERM tells", "xterm-256color", "truecolor", "", "", false, "48;2;"},
      {"the user forces 16", "xterm-256color", "truecolor", "16", trueColourAnswer, false, "\x1b[40m"},
      {"the user forces 24 bits", "xterm", "", "24bit", "", false, "48;2;"},
      {"the terminal's own variable tells", "xterm", "", "", "", false, "48;2;", "3.9.3"},
      {"a VTE too old for 24 bits", "xterm-256color", "", "", "", true, "48;5;", "", "3405"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramOnTerminal terminal({.environment = {{"TERM", c.term},
                                                {"COLORTERM", c.colorTerm},
                                                {"BCV_COLORS", c.forced},
                                                {"MLTERM", c.mlterm},
                                                {"VTE_VERSION", c.vteVersion},
                                                {"KONSOLE_VERSION", ""},
                                                {"WT_SESSION", ""},
                                                {"TERM_PROGRAM", ""}}},
                               Program{BCV_APP_BINARY});
    terminal.answers = {{kAskDeviceAttributes, kXtermAttributes}};
    if (!c.answer.empty()) terminal.answers.insert(terminal.answers.begin(), {kAskTrueColour, c.answer});
    terminal.bytesPerTick = 1 << 20;
    ASSERT_TRUE(terminal.ReadUntil(kAskDeviceAttributes, std::chrono::seconds(10))) << "the probe";
    EXPECT_EQ(terminal.output.find(kAskTrueColour) != std::string::npos, c.asked);
    terminal.searchFrom = terminal.output.find(kAskDeviceAttributes);
    EXPECT_TRUE(terminal.ReadUntil(c.colourSent, std::chrono::seconds(10))) << "the frames";
  }
}

}  // namespace
