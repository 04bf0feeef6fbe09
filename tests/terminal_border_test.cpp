// The built program in a terminal larger than its page: beyond the page the
// terminal shows black while the program runs, also after a change of size
// through the size notice; at the end the terminal's own background comes
// back there, the last screen staying.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/program_on_terminal.h"
#include "tests/support/vterm_screen.h"

namespace {

using std::chrono::seconds;

// A cell's background on the terminal: "default", or its 24-bit value.
std::string Background(const VtermScreen& shown, int col, int row) {
  const VTermScreenCell cell = shown.Cell(col, row);
  if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) return "default";
  const VtermScreen::Rgb bg = shown.Bg(col, row);
  return std::to_string(bg.r) + "," + std::to_string(bg.g) + "," + std::to_string(bg.b);
}

// In a terminal whose erased cells take the background set, and in one
// whose terminfo entry says they do not (the border written in blanks).
class TerminalBorder : public testing::TestWithParam<const char*> {};

TEST_P(TerminalBorder, BlackBeyondThePageWhileTheProgramRuns) {
  const std::string clear = "\x1b[2J";
  ProgramOnTerminal terminal({.environment = {{"TERM", GetParam()}, {"COLORTERM", ""}, {"BCV_COLORS", ""}}},
                             Program{BCV_APP_BINARY});
  terminal.answers = {{kAskDeviceAttributes, kXtermAttributes}};
  terminal.bytesPerTick = 1 << 20;
  ASSERT_TRUE(terminal.ReadUntil("Corvex", seconds(10))) << "the intro";
  {
    VtermScreen shown(100, 30);
    shown.Feed(terminal.output);
    EXPECT_EQ(Background(shown, 90, 3), "0,0,0") << "right of the page";
    EXPECT_EQ(Background(shown, 99, 24), "0,0,0");
    EXPECT_EQ(Background(shown, 10, 27), "0,0,0") << "below the page";
  }

  terminal.Resize(60, 20);
  ASSERT_TRUE(terminal.ReadUntil("needs 80x25", seconds(10))) << "the size notice";
  terminal.searchFrom = terminal.output.size();
  terminal.Resize(120, 35);
  ASSERT_TRUE(terminal.ReadUntil(clear, seconds(10))) << "the page drawn again";
  const size_t redrawn = terminal.output.find(clear, terminal.searchFrom);
  terminal.ReadUntil("never", std::chrono::milliseconds(300));
  {
    VtermScreen shown(120, 35);
    shown.Feed(terminal.output.substr(redrawn));
    EXPECT_EQ(Background(shown, 110, 3), "0,0,0") << "right of the page, after the change of size";
    EXPECT_EQ(Background(shown, 5, 33), "0,0,0") << "below the page, after the change of size";
  }

  terminal.Send("\x03");  // Ctrl-Break: the report box, then any key ends the program
  ASSERT_TRUE(terminal.ReadUntil("Press <any key>", seconds(10)));
  terminal.Send("x");
  ASSERT_TRUE(terminal.ReadUntil("\x1b[?25h", seconds(10))) << "the terminal given back";
  terminal.ReadUntil("never", std::chrono::milliseconds(300));
  VtermScreen shown(120, 35);
  shown.Feed(terminal.output.substr(redrawn));
  EXPECT_EQ(Background(shown, 110, 3), "default") << "the end: the terminal's own background again";
  EXPECT_EQ(Background(shown, 5, 33), "default");
  EXPECT_EQ(Background(shown, 0, 0), "0,0,0") << "the last screen stays";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalBorder, testing::Values("xterm-256color", "screen"));

}  // namespace
