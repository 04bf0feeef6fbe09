// The built program taking a caller as a door: what it refuses before the
// caller sees anything (a handle that is no caller's connection, a folder
// that takes no application), and callers of one alias on one node at
// once, each of whose applications is filed.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/bbs_caller.h"
#include "tests/support/door_run.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteDoor32(int handle) {
  std::ofstream("DOOR32.SYS") << "2\r\n" + std::to_string(handle) +
                                     "\r\n38400\r\nBoard\r\n7\r\nJane Doe\r\nzero\r\n10\r\n546\r\n1\r\n3\r\n";
}

class DoorIntakeTest : public TemporaryDirectoryTest {};

// Sockets of every other kind than a caller's connection: refused at once
// with the line that names the handle, and nothing sent on them.
TEST_F(DoorIntakeTest, OnlyAConnectedStreamSocketIsACaller) {
  sockaddr_in loopback{};
  loopback.sin_family = AF_INET;
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const auto bound = [&](int type) {
    const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    bind(fd, reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback);
    return fd;
  };
  const auto connectTo = [](int fd, int peer) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(peer, reinterpret_cast<sockaddr*>(&address), &length);
    return connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  };
  struct Case {
    const char* what;
    int door, peer;  // peer: -1 where nothing could be sent
    std::string says;
  };
  std::vector<Case> cases;
  const int listener = bound(SOCK_STREAM);
  ASSERT_EQ(listen(listener, 1), 0);
  cases.push_back({"listening TCP", listener, -1, "is a listening socket, not a caller's connection"});
  const int udp = bound(SOCK_DGRAM), udpPeer = bound(SOCK_DGRAM);
  ASSERT_TRUE(connectTo(udp, udpPeer) && connectTo(udpPeer, udp));
  cases.push_back({"UDP", udp, udpPeer, "is a datagram socket, not a caller's connection"});
  int datagrams[2], packets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, datagrams), 0);
  cases.push_back(
      {"datagram", datagrams[0], datagrams[1], "is a datagram socket, not a caller's connection"});
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, packets), 0);
  cases.push_back({"packets", packets[0], packets[1], "is not a stream socket"});
  cases.push_back({"unconnected TCP", socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), -1,
                   "is a socket connected to no caller"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteDoor32(c.door);
    const auto start = std::chrono::steady_clock::now();
    const DoorEnd end = RunDoor({"--door", "DOOR32.SYS"}, c.door);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
    EXPECT_EQ(WEXITSTATUS(end.status), 66);
    EXPECT_EQ(end.err, "bcv-app: DOOR32.SYS line 2: handle " + std::to_string(c.door) + " " + c.says + "\n");
    EXPECT_EQ(end.out, "");
    if (c.peer >= 0) {
      char byte = 0;
      EXPECT_EQ(recv(c.peer, &byte, 1, MSG_DONTWAIT), -1) << "sent: " << int(byte);
      close(c.peer);
    }
    close(c.door);
  }
}

// A tmpfs of its own on apps, in a mount namespace of the child's own.
bool MountTmpfs(unsigned long flags, const char* options) {
  if (geteuid() != 0) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", "apps", "tmpfs", flags, options) == 0;
}

// Fills apps up with files of that size until it takes no more.
void Fill(size_t bytes) {
  const std::string block(bytes, 'x');
  for (int i = 0; i < 100'000; ++i) {
    const int fd = open(("apps/fill" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return;
    const ssize_t n = write(fd, block.data(), block.size());
    close(fd);
    if (n < ssize_t(block.size())) return;
  }
}

// The folder for the applications is checked before the caller sees
// anything: none is exit 64, one that takes no application (read-only,
// full, out of inodes, beyond the size the board allows a file) exit 73;
// one line each on standard error, and nothing left in the folder.
TEST_F(DoorIntakeTest, AFolderThatTakesNoApplicationEndsTheDoorBeforeTheCaller) {
  WriteDoor32(-1);
  std::ofstream("notes.txt") << "notes";
  struct Case {
    const char* folder;
    std::function<bool()> prepare;
    int code;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"notes.txt", [] { return true; }, 64, "notes.txt: not a folder for the applications"},
      {"gone", [] { return true; }, 64, "gone: not a folder for the applications"},
      {"apps", [] { return MountTmpfs(MS_RDONLY, "size=64k"); }, 73,
       "apps: no application can be written there: Read-only file system"},
      {"apps",
       [] {
         if (!MountTmpfs(0, "size=64k")) return false;
         Fill(4096);
         return true;
       },
       73, "apps: no application can be written there: No space left on device"},
      {"apps",
       [] {
         if (!MountTmpfs(0, "size=1m,nr_inodes=8")) return false;
         Fill(1);
         return true;
       },
       73, "apps: no application can be written there: No space left on device"},
      {"apps",
       [] {
         const rlimit limit{4096, 4096};
         return setrlimit(RLIMIT_FSIZE, &limit) == 0;
       },
       73, "apps: no application can be written there: File too large"},
  };
  ASSERT_EQ(mkdir("apps", 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const DoorEnd end = RunDoor({"--door", "DOOR32.SYS", "--applications", c.folder}, -1, c.prepare);
    ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
    if (WEXITSTATUS(end.status) == kNoSetting) {
      std::printf("skipped: no mount namespace here\n");
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(end.status), c.code);
    EXPECT_EQ(end.err, "bcv-app: " + c.says + "\n");
    EXPECT_EQ(end.out, "");
    EXPECT_EQ(FilesIn("apps"), std::vector<std::string>{});
  }
}

// Callers of one alias on one node pressing Enter on the title at once: the
// applications begin in the same second, and each gets a file of its own
// with its own answers; the first keeps the plain name.
TEST_F(DoorIntakeTest, CallersOfOneAliasAtOnceEachGetTheirApplicationFiled) {
  constexpr int kCallers = 4;
  ASSERT_EQ(mkdir("apps", 0755), 0);
  const std::string apps = (folder_ / "apps").string();
  std::vector<std::unique_ptr<BbsCaller>> callers;
  for (int i = 0; i < kCallers; ++i) {
    // Each board node writes its drop file in a folder of its own.
    const std::string node = "node" + std::to_string(i);
    ASSERT_EQ(mkdir(node.c_str(), 0755), 0);
    std::filesystem::current_path(node);
    callers.push_back(
        std::make_unique<BbsCaller>(DoorLink::Telnet, std::vector<std::string>{"--applications", apps}));
    std::filesystem::current_path(folder_);
  }
  const auto runAll = [&](const std::string& text, BbsCaller::Clock::duration limit) {
    const auto end = BbsCaller::Clock::now() + limit;
    bool all = false;
    while (!all && BbsCaller::Clock::now() < end) {
      all = true;
      for (auto& caller : callers) all = caller->RunUntilText(text, 0s) && all;
      std::this_thread::sleep_for(10ms);
    }
    return all;
  };
  ASSERT_TRUE(runAll("P R O D U C T i O N S", 60s));
  for (auto& caller : callers) caller->Type("x");
  ASSERT_TRUE(runAll("BRINECOVE PRODUCTiONS PRESENTS", 20s));
  runAll("never", 500ms);
  for (auto& caller : callers) caller->Type("\r");
  runAll("never", 500ms);
  for (int i = 0; i < kCallers; ++i) callers[size_t(i)]->Type("caller" + std::to_string(i) + "\r");
  runAll("never", 1s);
  for (auto& caller : callers) caller->HangUp();
  for (auto& caller : callers) {
    const auto [status, took] = caller->WaitForEnd(5s);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
    EXPECT_EQ(caller->wire.find("Program Terminated"), std::string::npos) << "a box with the program's path";
  }
  const std::vector<std::string> files = FilesIn("apps");
  ASSERT_EQ(files.size(), size_t(kCallers));
  std::vector<std::string> handles;
  for (const std::string& file : files) {
    const std::string text = ContentsOf("apps/" + file);
    const size_t at = text.find("Handle: ");
    ASSERT_NE(at, std::string::npos) << file;
    handles.push_back(text.substr(at + 8, text.find('\r', at) - at - 8));
  }
  std::sort(handles.begin(), handles.end());
  EXPECT_EQ(handles, (std::vector<std::string>{"caller0", "caller1", "caller2", "caller3"}));
  EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                          [](const std::string& f) { return f.ends_with("-3-z3r0c00l.APP"); }));
}

}  // namespace
