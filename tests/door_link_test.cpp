// The built program as a door, as the caller's link has it: a socket with
// telnet or raw, the caller's telnet requests, sizes and keys, a terminal
// that answers late or no more, what a signal or a stop does to the board's
// descriptor and the caller's terminal, and what the caller may see of the
// board.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bbs_caller.h"
#include "tests/support/device_attributes.h"
#include "tests/support/door_run.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;
constexpr char kLogoShown[] = "P R O D U C T i O N S";
constexpr char kTitleShown[] = "BRINECOVE PRODUCTiONS PRESENTS";
// What every end sends: colours reset, iCE colours off, the cursor shown.
constexpr char kGivenBack[] = "\x1b[0m\x1b[?33l\x1b[?25h";

// A descriptor of the door's own socket, the handle its drop file names.
int DoorSocket(pid_t door) {
  std::ifstream dropFile("door32.sys");
  std::string line;
  std::getline(dropFile, line);
  std::getline(dropFile, line);
  const int pidfd = int(syscall(SYS_pidfd_open, door, 0));
  const int fd = pidfd < 0 ? -1 : int(syscall(SYS_pidfd_getfd, pidfd, std::stoi(line), 0));
  if (pidfd >= 0) close(pidfd);
  return fd;
}

// The caller's keys until the title, and the title's Enter.
void ToTheForm(BbsCaller& caller) {
  ASSERT_TRUE(caller.RunUntilText(kLogoShown, 30s));
  caller.Run(500ms);
  caller.Type("x");
  ASSERT_TRUE(caller.RunUntilText(kTitleShown, 10s));
  caller.Run(500ms);
  caller.Type("\r");
  caller.Run(300ms);
}

// Sends the first answer's bytes on the form and hangs up; the one
// application filed in apps (empty when there is not one).
std::filesystem::path FirstAnswerFiled(BbsCaller& caller, std::string_view bytes) {
  caller.Send(bytes);
  caller.Run(500ms);
  caller.HangUp();
  caller.WaitForEnd(5s);
  const std::vector<std::filesystem::directory_entry> files(std::filesystem::directory_iterator("apps"), {});
  return files.size() == 1 ? files[0].path() : std::filesystem::path();
}

class DoorLinkTest : public TemporaryDirectoryTest {};

// The socket the board shares with the door is non-blocking while the door
// runs and has its own flags back at every end: a signal that ends the door
// and a lost carrier. A signal's end also gives the caller's terminal back.
TEST_F(DoorLinkTest, EveryEndGivesTheSocketItsFlagsBack) {
  for (const int end : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(end));
    BbsCaller caller(DoorLink::Telnet, {});
    ASSERT_TRUE(caller.RunUntilText(kLogoShown, 30s));
    caller.Run(500ms);
    const int socket = DoorSocket(caller.pid());
    ASSERT_GE(socket, 0) << std::strerror(errno);
    EXPECT_TRUE(fcntl(socket, F_GETFL) & O_NONBLOCK);
    if (end == SIGHUP) {
      caller.HangUp();
    } else {
      kill(caller.pid(), end);
    }
    const auto [status, took] = caller.WaitForEnd(5s);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == end) << status;
    EXPECT_EQ(fcntl(socket, F_GETFL) & O_NONBLOCK, 0);
    if (end != SIGHUP) {
      // The last bytes may still be on their way: the board keeps the socket.
      for (int i = 0; i < 50 && !caller.wire.ends_with(kGivenBack); ++i) {
        std::this_thread::sleep_for(20ms);
        caller.Run(0s);
      }
      EXPECT_TRUE(caller.wire.ends_with(kGivenBack))
          << testing::PrintToString(caller.wire.substr(caller.wire.size() - 40));
    }
    close(socket);
  }
}

// A door has no job control: a stop is ignored, and a hangup meanwhile
// frees the node at once.
TEST_F(DoorLinkTest, AStopIsIgnored) {
  for (const DoorLink link : {DoorLink::Pty, DoorLink::Telnet}) {
    BbsCaller caller(link, {});
    ASSERT_TRUE(caller.RunUntilText(kLogoShown, 30s));
    kill(caller.pid(), SIGTSTP);
    caller.Run(300ms);
    const size_t before = caller.wire.size();
    caller.Run(300ms);
    EXPECT_GT(caller.wire.size(), before) << "the bands go on";
    caller.HangUp();
    const auto [status, took] = caller.WaitForEnd(5s);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
    EXPECT_LT(took, 1s);
  }
}

// A cursor position report that comes after the question's time is an
// answer, never F3 (which the title's line would show).
TEST_F(DoorLinkTest, ALateCursorReportIsNoKey) {
  BbsCaller caller(DoorLink::Telnet, {});
  ASSERT_TRUE(caller.RunUntilText(kLogoShown, 30s));
  caller.Run(500ms);
  caller.Type("x");
  ASSERT_TRUE(caller.RunUntilText(kTitleShown, 10s));
  caller.Run(500ms);
  const std::string before = caller.Row(1);
  caller.Send("\x1b[1;1R");
  caller.Run(500ms);
  EXPECT_EQ(caller.Row(1), before);
}

// On a raw socket (the board took telnet out) nothing of telnet is sent,
// and a typed 255 is a key, not the start of a command.
TEST_F(DoorLinkTest, ARawSocketGetsNoTelnetAndItsByte255IsAKey) {
  ASSERT_EQ(mkdir("apps", 0755), 0);
  BbsCaller caller(DoorLink::Telnet, {"--socket", "raw", "--applications", "apps"});
  ToTheForm(caller);
  const std::filesystem::path filed = FirstAnswerFiled(caller, "z3r0\xff!\r");
  EXPECT_EQ(caller.telnetCommands, "");
  EXPECT_NE(ContentsOf(filed).find("Handle: z3r0\xff!\r\n"), std::string::npos);
}

// What the door sends in its first seconds (it ends by SIGALRM then) to a
// terminal at the far end of a socket pair, when it asked the device
// attributes, and the socket's file status flags after the end. The drop
// file names the board; the terminal answers the first question with
// first, each later one with later.
struct Heard {
  std::string sent;
  std::vector<std::chrono::steady_clock::time_point> asked;
  DoorEnd end;
  int flagsAfter = -1;
};
Heard RunWithTerminal(const std::string& board, const std::vector<std::string>& options, const std::string& first,
                      const std::string& later, unsigned seconds) {
  Heard heard;
  int link[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link) != 0) return heard;
  std::ofstream("DOOR32.SYS") << "2\r\n" << link[1] << "\r\n38400\r\n" << board
                              << "\r\n7\r\nJane Doe\r\nzero\r\n10\r\n546\r\n1\r\n3\r\n";
  std::atomic<bool> ended = false;
  std::thread terminal([&] {
    while (!ended) {
      pollfd in{link[0], POLLIN, 0};
      if (poll(&in, 1, 10) <= 0) continue;
      char bytes[4096];
      const ssize_t n = read(link[0], bytes, sizeof bytes);
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) {
        heard.sent += bytes[i];
        if (!heard.sent.ends_with("\x1b[c")) continue;
        const std::string& answer = heard.asked.empty() ? first : later;
        [[maybe_unused]] const ssize_t w = write(link[0], answer.data(), answer.size());
        heard.asked.push_back(std::chrono::steady_clock::now());
      }
    }
  });
  std::vector<std::string> arguments = {"--door", "DOOR32.SYS"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  heard.end = RunDoor(arguments, link[1], [seconds] {
    alarm(seconds);
    return true;
  });
  heard.flagsAfter = fcntl(link[1], F_GETFL);
  ended = true;
  terminal.join();
  close(link[0]);
  close(link[1]);
  return heard;
}

// A burst of keys far beyond what the program takes (it drops them as the
// PC's keyboard buffer does) leaves the link read: a telnet size change
// after the burst still counts, and a hangup still frees the node.
TEST_F(DoorLinkTest, ABurstOfKeysLeavesTheLinkRead) {
  signal(SIGPIPE, SIG_IGN);
  BbsCaller caller(DoorLink::Telnet, {});
  ToTheForm(caller);
  std::atomic<bool> sent = false;
  std::thread burst([&] {
    caller.Send(std::string(4 << 20, 'a'));
    caller.Send(std::string{'\xff', '\xfa', '\x1f', 0, 100, 0, 30, '\xff', '\xf0'});
    sent = true;
  });
  // Meanwhile the caller reads nothing (its answers would wait behind the
  // burst), until the door has read all: the door's frames wait for their
  // answers no longer than their timeout.
  const int doorSocket = DoorSocket(caller.pid());
  const auto unread = [doorSocket] {
    int bytes = 0;
    return ioctl(doorSocket, FIONREAD, &bytes) == 0 ? bytes : -1;
  };
  const auto limit = BbsCaller::Clock::now() + 60s;
  while (!(sent && unread() == 0) && BbsCaller::Clock::now() < limit) std::this_thread::sleep_for(10ms);
  const bool allRead = sent && unread() == 0;
  close(doorSocket);
  if (!allRead) kill(caller.pid(), SIGKILL);  // the burst's write fails then
  burst.join();
  ASSERT_TRUE(allRead) << "the door stopped reading";
  const size_t after = caller.wire.size();
  caller.RunUntil([&] { return caller.wire.find(";81H", after) != std::string::npos; }, 5s);
  caller.HangUp();
  const auto [status, took] = caller.WaitForEnd(10s);
  EXPECT_NE(caller.wire.find(";81H", after), std::string::npos) << "the border right of the page";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
}

// Keys typed at once on connecting, more than the door keeps while the
// program takes none (its probe waits for the answers behind them): the
// answers are still seen in time, and a CTerm caller gets its iCE colours.
TEST_F(DoorLinkTest, KeysTypedBeforeTheAnswersLeaveTheTerminalKnown) {
  BbsCaller caller(DoorLink::Telnet, {});
  caller.Send(std::string(20 << 10, 'a'));
  EXPECT_TRUE(caller.RunUntil([&] { return caller.wire.find("\x1b[?33h") != std::string::npos; }, 10s));
}

// Whether the socket carries telnet: the sysop's --socket, else the board
// the drop file names (Synchronet hands its socket doors the bytes raw).
// The telnet opening is WILL ECHO, SGA and BINARY, DO NAWS, SGA and BINARY.
TEST_F(DoorLinkTest, TelnetOrRawByTheBoardOrTheSysop) {
  const std::string opening = "\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x1f\xff\xfd\x03\xff\xfd\x00";
  const struct {
    const char* board;
    std::vector<std::string> options;
    bool telnet;
  } cases[] = {{"Test board", {}, true},
               {"Synchronet 3.22a", {}, false},
               {"Test board", {"--socket", "raw"}, false},
               {"Synchronet", {"--socket", "telnet"}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board + (c.options.empty() ? "" : " " + c.options[1]));
    const Heard heard = RunWithTerminal(c.board, c.options, "", "", 2);
    EXPECT_TRUE(WIFSIGNALED(heard.end.status) && WTERMSIG(heard.end.status) == SIGALRM) << heard.end.err;
    EXPECT_EQ(heard.flagsAfter & O_NONBLOCK, 0);
    EXPECT_NE(heard.sent.find("\x1b[0m\x1b[2J\x1b[H"), std::string::npos) << "the board's screen cleared";
    if (c.telnet) {
      EXPECT_TRUE(heard.sent.starts_with(opening));
    } else {
      EXPECT_EQ(heard.sent.find('\xff'), std::string::npos);
    }
  }
}

// Backspace (as BS and as DEL), Delete and the arrows from the caller
// reach the program as the PC's keys: Backspace erases, and the line input
// types an extended key as its scan code's character (Left 4Bh, Delete 53h).
TEST_F(DoorLinkTest, TheCallersBackspaceDeleteAndArrows) {
  BbsCaller caller(DoorLink::Telnet, {});
  ToTheForm(caller);
  caller.Type("z3r0x\x08q\x1b[D\x1b[3~y\x7f\r");
  caller.Run(500ms);
  caller.HangUp();
  caller.WaitForEnd(5s);
  const std::string file = ContentsOf("BRINE.APP");
  EXPECT_NE(file.find("Handle: z3r0qKS\r\n"), std::string::npos) << file;
}

// A terminal that answered at the start and then answers no more: each
// frame waits for its answer no longer than 2 s, and the bands go on.
TEST_F(DoorLinkTest, ATerminalThatStopsAnsweringDoesNotFreezeTheDoor) {
  const Heard heard = RunWithTerminal("Test board", {"--socket", "raw"}, kCtermAttributes, "", 9);
  EXPECT_TRUE(WIFSIGNALED(heard.end.status) && WTERMSIG(heard.end.status) == SIGALRM) << heard.end.status;
  // The start's question, answered; then a frame's every 2 s.
  ASSERT_GE(heard.asked.size(), 4u);
  for (size_t i = 2; i < heard.asked.size(); ++i) {
    const auto gap = heard.asked[i] - heard.asked[i - 1];
    EXPECT_GT(gap, 1900ms) << i;
    EXPECT_LT(gap, 2500ms) << i;
  }
}

// Terminals of each kind: CTerm (SyncTERM) gets iCE colours, VT102 (what
// PuTTY answers) and one that never answers get none; the bands reach each.
TEST_F(DoorLinkTest, TerminalsOfEachKind) {
  const struct {
    const char* answer;
    bool ice;
  } cases[] = {{kCtermAttributes, true}, {kVt102Attributes, false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.answer));
    const Heard heard = RunWithTerminal("Test board", {}, c.answer, c.answer, 6);
    EXPECT_EQ(heard.sent.find("\x1b[?33h") != std::string::npos, c.ice);
    EXPECT_GT(heard.sent.size(), 20'000u) << "the logo and the bands";
  }
}

// The terminal's size, from where the cursor stops at the far corner or
// from telnet (NAWS): a terminal larger than the page gets a black border
// right of it; a size of 1x1, the 999 the door sent, or beyond, says
// nothing, and the page is drawn for 80x25.
TEST_F(DoorLinkTest, ImplausibleSizesAreIgnored) {
  const auto naws = [](int columns, int rows) {
    return std::string{'\xff', '\xfa', '\x1f', char(columns >> 8), char(columns & 255), char(rows >> 8),
                       char(rows & 255), '\xff', '\xf0'};
  };
  const struct {
    std::string told;
    bool border;
  } cases[] = {{"\x1b[30;100R", true},  {"\x1b[1;1R", false},     {"\x1b[999;999R", false},
               {"\x1b[30;1000R", false}, {naws(100, 30), true},     {naws(1, 1), false},
               {naws(999, 999), false},   {naws(1000, 30), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.told));
    const Heard heard = RunWithTerminal("Test board", {}, c.told + kCtermAttributes, kCtermAttributes, 3);
    EXPECT_EQ(heard.sent.find(";81H") != std::string::npos, c.border);
  }
}

// The caller's own telnet requests are answered: an option the door does
// not do (terminal type) is refused both ways.
TEST_F(DoorLinkTest, TheCallersTelnetRequestsAreAnswered) {
  const std::string doAndWillTerminalType = "\xff\xfd\x18\xff\xfb\x18";
  const Heard heard = RunWithTerminal("Test board", {}, doAndWillTerminalType + kCtermAttributes, "", 2);
  EXPECT_NE(heard.sent.find("\xff\xfc\x18"), std::string::npos) << "WONT TERMINAL-TYPE";
  EXPECT_NE(heard.sent.find("\xff\xfe\x18"), std::string::npos) << "DONT TERMINAL-TYPE";
}

// A board that writes DOOR.SYS (52 lines; standard I/O by COM0:): the
// caller's node and alias name the application.
TEST_F(DoorLinkTest, ADoorSysRun) {
  ASSERT_EQ(mkdir("apps", 0755), 0);
  std::vector<std::string> lines(52, "");
  lines[0] = "COM0:";
  lines[3] = "2";
  lines[9] = "Rick Greer";
  lines[18] = "126";
  lines[19] = "GR";
  lines[35] = "Stud";
  std::ofstream doorSys("DOOR.SYS", std::ios::binary);
  for (const std::string& line : lines) doorSys << line << "\r\n";
  doorSys.close();
  BbsCaller caller(DoorLink::Pty, {"--door", "DOOR.SYS", "--applications", "apps"});
  ToTheForm(caller);
  const std::filesystem::path filed = FirstAnswerFiled(caller, "z3r0\r\n");
  EXPECT_TRUE(filed.string().ends_with("-2-Stud.APP")) << filed;
  EXPECT_NE(ContentsOf(filed).find("Handle: z3r0\r\n"), std::string::npos);
}

// A run-time error's box names the program without the board's folders.
TEST_F(DoorLinkTest, TheErrorBoxShowsNoPathOfTheBoard) {
  ASSERT_EQ(mkdir("apps", 0755), 0);
  BbsCaller caller(DoorLink::Telnet, {"--applications", "apps"});
  ToTheForm(caller);
  // The folder is gone when the first answer is to be filed.
  std::filesystem::rename("apps", "gone");
  std::ofstream("apps") << "a file";
  caller.Type("z3r0\r");
  ASSERT_TRUE(caller.RunUntilText("Program Terminated", 10s));
  caller.Run(500ms);
  EXPECT_NE(caller.Row(20).find("Program       - bcv-app "), std::string::npos) << caller.Row(20);
  EXPECT_EQ(caller.wire.find(std::filesystem::path(BCV_APP_BINARY).parent_path().string()), std::string::npos);
  // After the non-zero end the cursor goes to a fresh line below the last
  // row written (the box's, row 24).
  caller.Type(" ");
  const auto [status, took] = caller.WaitForEnd(5s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 0);
  const std::string end = std::string(kGivenBack) + "\x1b[24;1H\r\n\x1b[c";
  EXPECT_TRUE(caller.wire.ends_with(end)) << testing::PrintToString(caller.wire.substr(caller.wire.size() - 40));
}

}  // namespace
