// The built program on a pseudo-terminal that plays a terminal: the
// terminal's background and cursor colours replaced for the run where it
// answered the questions for them (the cursor's also in urxvt, which answers
// none), and given back however the run ends;
// the cursor's shape left alone in mlterm, which draws no underline cursor.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/device_attributes.h"
#include "tests/support/program_on_terminal.h"

namespace {

using std::chrono::seconds;

constexpr char kLogoShown[] = "P R O D U C T i O N S";
constexpr char kAskBackground[] = "\x1b]11;?\x1b\\";
constexpr char kAskCursor[] = "\x1b]12;?\x1b\\";
constexpr char kBlackBackground[] = "\x1b]11;rgb:00/00/00\x1b\\";
constexpr char kGreyCursor[] = "\x1b]12;rgb:aa/aa/aa\x1b\\";

const PtyOptions kTerminal{.environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"BCV_COLORS", ""}}};
const Program kProgram{BCV_APP_BINARY};

// The terminal's answers, and how the run ends: by a signal, or by Ctrl-C
// in the intro (Ctrl-Break, the end with a code of its own). A stop (which
// cannot happen here: nobody could continue the program) gives the colours
// back and takes them again at once.
TEST(TerminalOwnColours, SetWhereAnsweredAndGivenBackOnEveryWayOut) {
  struct Case {
    const char* what;
    std::string background, cursor;  // the answers; empty: none
    std::string backgroundGivenBack, cursorGivenBack;
    std::string kind = "";  // the answer to the secondary device attributes
  };
  const std::string white = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";
  const Case cases[] = {
      {"both, one ended by BEL", white, "\x1b]12;rgb:0000/0000/0000\a", white + "\x1b]111\x1b\\",
       "\x1b]12;rgb:0000/0000/0000\x1b\\\x1b]112\x1b\\"},
      {"the background alone", "\x1b]11;rgb:fe/fd/fc\x1b\\", "", "\x1b]11;rgb:fe/fd/fc\x1b\\\x1b]111\x1b\\",
       ""},
      {"neither", "", "", "", ""},
      {"colours in forms not taken", "\x1b]11;#ffffff\x1b\\", "\x1b]12;rgb:00/00/00/00\x1b\\", "", ""},
      {"urxvt, which tells none", "", "", "", "\x1b]112\a", "\x1b[>85;95;0c"},
  };
  const struct {
    const char* how;
    int signal;  // 0: Ctrl-C
  } ends[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"Ctrl-C", 0}, {"a stop, then SIGTERM", SIGTSTP}};
  for (const Case& c : cases) {
    for (const auto& end : ends) {
      SCOPED_TRACE(std::string(c.what) + ", ended by " + end.how);
      std::vector<ProgramOnTerminal::Answer> answers = {{kAskDeviceAttributes, kXtermAttributes}};
      if (!c.background.empty()) answers.insert(answers.begin(), {kAskBackground, c.background});
      if (!c.cursor.empty()) answers.insert(answers.begin(), {kAskCursor, c.cursor});
      if (!c.kind.empty()) answers.insert(answers.begin(), {"\x1b[>c", c.kind});
      ProgramOnTerminal terminal(kTerminal, kProgram);
      terminal.answers = answers;
      // Taken over: the keyboard's modes and the run's colours set, the page cleared.
      ASSERT_TRUE(terminal.ReadUntil("\x1b[?2004h", seconds(10)));
      ASSERT_TRUE(terminal.ReadUntil("\x1b[H", seconds(10)));
      const std::string run = terminal.output;
      EXPECT_NE(run.find(kAskBackground), std::string::npos);
      EXPECT_NE(run.find(kAskCursor), std::string::npos);
      EXPECT_EQ(run.find(kBlackBackground) != std::string::npos, !c.backgroundGivenBack.empty());
      EXPECT_EQ(run.find(kGreyCursor) != std::string::npos, !c.cursorGivenBack.empty());
      terminal.searchFrom = run.size();
      if (end.signal == SIGTSTP) {
        terminal.Signal(SIGTSTP);
        ASSERT_TRUE(terminal.ReadUntil("\x1b[?2004h", seconds(5))) << "taken again";
        terminal.ReadFor(std::chrono::milliseconds(300));  // the rest of what taking it again sends
        const std::string stop = terminal.output.substr(run.size());
        EXPECT_LT(stop.find(c.backgroundGivenBack + c.cursorGivenBack + "\x1b[0m"), stop.find("\x1b[?2004h"));
        EXPECT_EQ(stop.find(kBlackBackground) != std::string::npos, !c.backgroundGivenBack.empty());
        terminal.searchFrom = terminal.output.size();
      }
      if (end.signal == 0) {
        terminal.Send("\x03");
        ASSERT_TRUE(terminal.ReadUntil("Continue", seconds(10))) << "the operator's report box";
        terminal.Send("x");
      } else {
        terminal.Signal(end.signal == SIGTSTP ? SIGTERM : end.signal);
      }
      ASSERT_TRUE(terminal.ReadUntil("\x1b[?25h", seconds(10))) << "the terminal given back";
      terminal.ReadUntil("never", std::chrono::milliseconds(300));
      const std::string last = terminal.output.substr(terminal.searchFrom);
      EXPECT_NE(last.find(c.backgroundGivenBack + c.cursorGivenBack + "\x1b[0m"), std::string::npos);
      EXPECT_EQ(last.find("\x1b]111") != std::string::npos, !c.backgroundGivenBack.empty());
      EXPECT_EQ(last.find("\x1b]112") != std::string::npos, !c.cursorGivenBack.empty());
    }
  }
}

// The terminal's kind from its secondary device attributes: mlterm (24)
// gets no cursor shape, ever; another terminal gets the underline the intro
// starts with, and its own shape back at the end.
TEST(TerminalCursorShape, NoneForMltermOneElsewhere) {
  for (const auto& [kind, shapes] :
       {std::pair{"\x1b[>24;279;0c", false}, std::pair{"\x1b[>41;390;0c", true}, std::pair{"", true}}) {
    SCOPED_TRACE(kind);
    std::vector<ProgramOnTerminal::Answer> answers = {{kAskDeviceAttributes, kXtermAttributes}};
    if (*kind) answers.insert(answers.begin(), {"\x1b[>c", kind});
    ProgramOnTerminal terminal(kTerminal, kProgram);
    terminal.answers = answers;
    ASSERT_TRUE(terminal.ReadUntil(kLogoShown, seconds(20)));
    terminal.Signal(SIGTERM);
    terminal.ReadUntil("never", std::chrono::milliseconds(500));
    EXPECT_NE(terminal.output.find("\x1b[?25h"), std::string::npos) << "the cursor shown";
    for (const char* shape : {"\x1b[3 q", "\x1b[0 q"}) {
      EXPECT_EQ(terminal.output.find(shape) != std::string::npos, shapes) << shape + 2;
    }
    EXPECT_EQ(terminal.output.find("\x1b[4 q"), std::string::npos);
  }
}

}  // namespace
