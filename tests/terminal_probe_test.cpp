// The built program on a pseudo-terminal that plays a terminal: what it asks
// of the terminal, what it switches on from the answers, and what it switches
// off again; and the end when the terminal goes away.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_on_terminal.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;

// The logo's last row: once it is drawn the colour bands start and wait for
// a key; the first key typed then ends them and is echoed on the title screen.
constexpr char kLogoShown[] = "P R O D U C T i O N S";

// The built program on a terminal of that name.
PtyOptions Terminal(const char* term, Session session = Session::Controlling, unsigned short cols = 100,
                    unsigned short rows = 30) {
  return {cols, rows, session, {{"TERM", term}, {"COLORTERM", "truecolor"}}};
}
const Program kProgram{BCV_APP_BINARY};

// The terminal's answers: the device attributes always, the rest if it
// speaks them.
std::vector<ProgramOnTerminal::Answer> Answers(bool kitty) {
  std::vector<ProgramOnTerminal::Answer> answers;
  if (kitty) answers = {{"\x1b[?u", "\x1b[?0u"}, {"\x1b[?2026$p", "\x1b[?2026;2$y"}};
  answers.push_back({kAskDeviceAttributes, kXtermAttributes});
  return answers;
}

// Reads until the output holds text (at most 30 s), then a little longer.
void ReadUntilShown(ProgramOnTerminal& terminal, const std::string& text) {
  terminal.ReadUntil(text, 30s);
  terminal.ReadFor(300ms);
}

// Ends the program with a signal; returns how it ended.
int Terminate(ProgramOnTerminal& terminal) {
  terminal.Signal(SIGTERM);
  return terminal.WaitForExit(30s).value_or(0);
}

// The terminal goes away (its window is closed): how the program ended,
// or 0 when it still runs after 10 s; and how long it took.
int CloseTheTerminal(ProgramOnTerminal& terminal, std::chrono::milliseconds& took) {
  terminal.Close();
  const auto closed = std::chrono::steady_clock::now();
  const std::optional<int> status = terminal.WaitForExit(10s, false);
  took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closed);
  return status.value_or(0);
}

TEST(TerminalProbe, KittyTerminalGetsTheKeyboardFlagsAndSynchronizedFrames) {
  ProgramOnTerminal terminal(Terminal("xterm-kitty"), kProgram);
  terminal.answers = Answers(true);
  ReadUntilShown(terminal, kLogoShown);
  EXPECT_NE(terminal.output.find("\x1b[>31u"), std::string::npos) << "flags 1+2+4+8+16 pushed";
  terminal.output.clear();
  // "ok" as presses and releases, with Shift held for the K.
  EXPECT_TRUE(terminal.Send("\x1b[111u\x1b[111;1:3u\x1b[57441;2u\x1b[107;2u\x1b[107;2:3u\x1b[57441;1:3u"));
  terminal.ReadFor(300ms);
  const size_t frame = terminal.output.find("\x1b[?2026h");
  ASSERT_NE(frame, std::string::npos) << "frames in synchronized output";
  EXPECT_NE(terminal.output.find('o', frame), std::string::npos);
  EXPECT_NE(terminal.output.find('K', frame), std::string::npos) << "Shift held by its own events";
  EXPECT_NE(terminal.output.find("\x1b[?2026l", frame), std::string::npos);
  const int status = Terminate(terminal);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_NE(terminal.output.find("\x1b[<u"), std::string::npos) << "flags popped";
  EXPECT_NE(terminal.output.find("\x1b[?2004l"), std::string::npos) << "bracketed paste off";
}

TEST(TerminalProbe, PlainTerminalGetsNeither) {
  ProgramOnTerminal terminal(Terminal("xterm"), kProgram);
  terminal.answers = Answers(false);
  ReadUntilShown(terminal, kLogoShown);
  EXPECT_TRUE(terminal.Send("ok"));
  terminal.ReadFor(300ms);
  EXPECT_NE(terminal.output.find('o'), std::string::npos);
  EXPECT_NE(terminal.output.find('k'), std::string::npos);
  EXPECT_EQ(terminal.output.find("\x1b[>31u"), std::string::npos);
  EXPECT_EQ(terminal.output.find("\x1b[?2026h"), std::string::npos);
  Terminate(terminal);
  EXPECT_EQ(terminal.output.find("\x1b[<u"), std::string::npos);
}

std::string ApplicationFile() {
  std::ifstream in("BRINE.APP", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KeysAtTheHandle : public TemporaryDirectoryTest {};

// Alt+Shift+P is Esc and P, which arrive in one read over a link: a key like
// any other (a line answer ignores it), and the keys after it are typed.
TEST_F(KeysAtTheHandle, AltShiftPEatsNoInput) {
  ProgramOnTerminal terminal(Terminal("xterm"), kProgram);
  terminal.answers = Answers(false);
  ReadUntilShown(terminal, kLogoShown);
  EXPECT_TRUE(terminal.Type("\r"));
  ReadUntilShown(terminal, "andle");
  EXPECT_TRUE(terminal.Type("ab"));
  EXPECT_TRUE(terminal.Send("\x1bP"));
  terminal.ReadFor(100ms);
  EXPECT_TRUE(terminal.Type("cd\r"));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ApplicationFile().find("Handle:") == std::string::npos && std::chrono::steady_clock::now() < until) {
    terminal.ReadFor(50ms);
  }
  EXPECT_TRUE(ApplicationFile().ends_with("\r\nHandle: abcd\r\n")) << ApplicationFile();
}

class TerminalGone : public TemporaryDirectoryTest {};

// With a controlling terminal the kernel sends SIGHUP; without one the
// program finds its input ended. Either way it ends promptly by SIGHUP (a
// shell sees 129), and the answers given are in the file.
TEST_F(TerminalGone, TheProgramEndsAsByHangupWithTheAnswersKept) {
  for (const Session session : {Session::Controlling, Session::Detached}) {
    const char* name = session == Session::Controlling ? "controlling terminal" : "no controlling terminal";
    std::remove("BRINE.APP");
    ProgramOnTerminal terminal(Terminal("xterm", session), kProgram);
    terminal.answers = Answers(false);
    ReadUntilShown(terminal, kLogoShown);
    EXPECT_TRUE(terminal.Type("\r"));   // ends the bands and passes the title
    ReadUntilShown(terminal, "andle");  // the first question, its H and colon in other colours
    EXPECT_TRUE(terminal.Type("Zed\rAnn\r"));
    const std::string answers = "Handle: Zed\r\nFirst Name: Ann\r\n";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ApplicationFile().find(answers) == std::string::npos && std::chrono::steady_clock::now() < until) {
      terminal.ReadFor(50ms);
    }
    std::chrono::milliseconds took{};
    const int status = CloseTheTerminal(terminal, took);
    ASSERT_NE(status, 0) << name << ": still running 10 s after the terminal went";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << name << ": status " << status;
    EXPECT_NE(ApplicationFile().find(answers), std::string::npos) << name;
    std::printf("%s: ended %lld ms after the terminal went\n", name, static_cast<long long>(took.count()));
  }
}

// Without a controlling terminal, also while the colour bands roll and while
// a terminal too small holds the run.
TEST_F(TerminalGone, TheProgramEndsAlsoInTheBandsAndInTheSizeHold) {
  const struct {
    const char* at;
    unsigned short cols, rows;
    const char* shown;
  } cases[] = {
      {"colour bands", 100, 30, kLogoShown},
      {"size hold", 60, 20, "needs 80x25"},
  };
  for (const auto& c : cases) {
    ProgramOnTerminal terminal(Terminal("xterm", Session::Detached, c.cols, c.rows), kProgram);
    terminal.answers = Answers(false);
    ReadUntilShown(terminal, c.shown);
    std::chrono::milliseconds took{};
    const int status = CloseTheTerminal(terminal, took);
    ASSERT_NE(status, 0) << c.at << ": still running 10 s after the terminal went";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << c.at << ": status " << status;
    std::printf("%s: ended %lld ms after the terminal went\n", c.at, static_cast<long long>(took.count()));
  }
}

}  // namespace
