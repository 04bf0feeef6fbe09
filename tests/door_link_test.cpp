// The built program as a door, as the caller's link has it: a socket with
// telnet or raw, what a signal or a stop does to the board's descriptor and
// the caller's terminal, a cursor report that comes late, and what the
// caller may see of the board.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/socket.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/bbs_caller.h"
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
      EXPECT_TRUE(caller.wire.ends_with(kGivenBack)) << testing::PrintToString(caller.wire.substr(caller.wire.size() - 40));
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
  caller.Send("z3r0\xff!\r");
  caller.Run(500ms);
  caller.HangUp();
  caller.WaitForEnd(5s);
  EXPECT_EQ(caller.telnetCommands, "");
  const std::vector<std::filesystem::directory_entry> files(std::filesystem::directory_iterator("apps"), {});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(ContentsOf(files[0].path()).find("Handle: z3r0\xff!\r\n"), std::string::npos);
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
    int link[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link), 0);
    std::ofstream("DOOR32.SYS") << "2\r\n" << link[1] << "\r\n38400\r\n" << c.board
                                << "\r\n7\r\nJane Doe\r\nzero\r\n10\r\n546\r\n1\r\n3\r\n";
    std::vector<std::string> arguments = {"--door", "DOOR32.SYS"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const DoorEnd end = RunDoor(arguments, link[1], [] {
      alarm(2);
      return true;
    });
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGALRM) << end.status << end.err;
    EXPECT_EQ(fcntl(link[1], F_GETFL) & O_NONBLOCK, 0);
    close(link[1]);
    std::string sent(1 << 20, '\0');
    const ssize_t n = recv(link[0], sent.data(), sent.size(), MSG_DONTWAIT);
    sent.resize(size_t(std::max<ssize_t>(n, 0)));
    close(link[0]);
    if (c.telnet) {
      EXPECT_TRUE(sent.starts_with(opening));
    } else {
      EXPECT_EQ(sent.find('\xff'), std::string::npos);
    }
  }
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
}

}  // namespace
