// The built program in a pseudo-terminal and the files it meets: killed part
// way through the questionnaire, every answer given so far is on the disk; an
// application file that cannot be written or closed ends in the report box; a
// key script that is not a regular file is left alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_on_terminal.h"
#include "tests/support/temporary_directory.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program on the far side of a pseudo-terminal of 80x25 that answers
// no question. With a file size limit, writing beyond it fails as on a full
// disk.
PtyOptions Terminal(rlim_t fileSizeLimit = RLIM_INFINITY) {
  return {80, 25, Session::Controlling, {}, [fileSizeLimit] {
            if (fileSizeLimit != RLIM_INFINITY) {
              const rlimit limit{fileSizeLimit, fileSizeLimit};
              setrlimit(RLIMIT_FSIZE, &limit);
              signal(SIGXFSZ, SIG_IGN);
            }
          }};
}
const Program kProgram{BCV_APP_BINARY};
constexpr auto kKeyPause = std::chrono::milliseconds(5);

// Waits for the program to end; its exit code, or -1.
int ExitCode(ProgramOnTerminal& program, std::chrono::seconds limit) {
  const std::optional<int> status = program.WaitForExit(limit);
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

std::string Contents(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::string ApplicationFile() { return Contents("BRINE.APP"); }

// The answers, each followed by the file lines it adds.
struct Answer {
  std::string keys;
  std::string lines;
};
const std::vector<Answer> kAnswers = {
    {"Corvex\r",
     "                      - BRINECOVE APPLiCATiON GENERATOR -\r\n"
     "                          - CODED BY: CORVEX iN '94 -\r\n\r\n\r\nHandle: Corvex\r\n"},
    {"Dave\r", "First Name: Dave\r\n"},
    {"5551234567", "Voice Number: (555) 123-4567\r\n"},
    {"\r", "Data Number: (555) 123-4567\r\n"},
    {"070475", "Date Of Birth: 07/04/75\r\n"},
    {"dnc\r", " - DEFiNE - \r\nDNC - dnc\r\n"},
    {"ptg\r", "PTG - ptg\r\n"},
};

// The colour bands run once the logo is up; Enter ends them and passes the title.
void PassTheIntroAndTitle(ProgramOnTerminal& program) {
  ASSERT_TRUE(program.ReadUntil("P R O D U C T i O N S", std::chrono::seconds(30)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(program.Type("\r", kKeyPause));
}

class ApplicationFileOnDisk : public TemporaryDirectoryTest {};

TEST_F(ApplicationFileOnDisk, EveryAnswerGivenBeforeAKillIsThere) {
  for (size_t answered : {1u, 5u, 7u}) {
    ASSERT_EQ(std::system("rm -f BRINE.APP"), 0);
    ProgramOnTerminal program(Terminal(), kProgram);
    PassTheIntroAndTitle(program);
    std::string expected;
    for (size_t i = 0; i < answered; ++i) {
      EXPECT_TRUE(program.Type(kAnswers[i].keys, kKeyPause));
      expected += kAnswers[i].lines;
    }
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (ApplicationFile() != expected && Clock::now() < until) {
      program.Read();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    program.Kill();
    EXPECT_EQ(ApplicationFile(), expected) << answered << " answers";
  }
}

// A link, symbolic or hard, is never written (the file it names keeps its
// data), a FIFO is not waited for, and a file without write bits is read-only
// for root too.
TEST_F(ApplicationFileOnDisk, AFileThatCannotBeWrittenEndsInTheReportWithItsCode) {
  const struct {
    const char* setUp;
    const char* keys;
    rlim_t fileSizeLimit;
    int code;
    const char* fileAfter = nullptr;  // the entry's contents afterwards, where it is a file
  } cases[] = {
      {"mkdir BRINE.APP", "", RLIM_INFINITY, 5},
      {"ln -s secret BRINE.APP", "", RLIM_INFINITY, 5},
      {"ln -s /dev/full BRINE.APP", "", RLIM_INFINITY, 5},
      {"ln secret BRINE.APP", "", RLIM_INFINITY, 5},
      {"mkfifo BRINE.APP", "", RLIM_INFINITY, 5},
      {"echo kept > BRINE.APP && chmod 444 BRINE.APP", "", RLIM_INFINITY, 5, "kept\n"},
      {"true", "Corvex\r", 100, 101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setUp);
    ASSERT_EQ(
        std::system(("rm -rf BRINE.APP && echo secret-data > secret && " + std::string(c.setUp)).c_str()), 0);
    ProgramOnTerminal program(Terminal(c.fileSizeLimit), kProgram);
    PassTheIntroAndTitle(program);
    EXPECT_TRUE(program.Type(c.keys, kKeyPause));
    ASSERT_TRUE(program.ReadUntil("Run-Time Error!", std::chrono::seconds(30)));
    EXPECT_TRUE(program.Type("x", kKeyPause));  // dismisses the box
    EXPECT_EQ(ExitCode(program, std::chrono::seconds(30)), c.code);
    EXPECT_EQ(Contents("secret"), "secret-data\n");
    if (c.fileAfter) {
      EXPECT_EQ(ApplicationFile(), c.fileAfter);
    }
  }
}

// Stops the program at each of its system calls from now on and types the
// keys, until a write of exactly these bytes has returned; then runs
// `meanwhile` while the program is still held and lets it go on. False if the
// program never wrote them.
bool AfterItsWriteOf(ProgramOnTerminal& program, const std::string& keys, const std::string& bytes,
                     const std::function<void()>& meanwhile) {
  const pid_t pid = program.pid();
  int status = 0;
  if (ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0 ||
      ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0 || waitpid(pid, &status, 0) != pid) {
    ADD_FAILURE() << "cannot trace the program: " << std::strerror(errno);
    return false;
  }
  EXPECT_TRUE(program.Type(keys, kKeyPause));
  bool written = false;
  int passedOn = 0;  // the signal that stopped the program, delivered as it goes on
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < until && ptrace(PTRACE_SYSCALL, pid, nullptr, passedOn) == 0 &&
         waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    program.Read();
    passedOn = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      if (status >> 16 == 0) passedOn = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info call{};
    ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof call, &call);
    if (call.op == PTRACE_SYSCALL_INFO_EXIT && written) {
      meanwhile();
      ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
      return true;
    }
    if (call.op == PTRACE_SYSCALL_INFO_ENTRY && call.entry.nr == SYS_write && call.entry.args[2] == bytes.size()) {
      std::string data(bytes.size(), '\0');
      const iovec local{data.data(), data.size()};
      const iovec remote{reinterpret_cast<void*>(call.entry.args[1]), data.size()};
      written = process_vm_readv(pid, &local, 1, &remote, 1, 0) == ssize_t(data.size()) && data == bytes;
    }
  }
  return false;
}

// Moved away between its last line and the close, the file is refused at the
// close (access denied), which ends the run as any failed file operation
// does. Everything was written: the file under its new name is whole.
TEST_F(ApplicationFileOnDisk, AFileThatCannotBeClosedEndsInTheReportWithItsCode) {
  ProgramOnTerminal program(Terminal(), kProgram);
  PassTheIntroAndTitle(program);
  EXPECT_TRUE(program.Type(std::string(27, '\r'), kKeyPause));  // every answer empty, the last still to come
  ASSERT_TRUE(AfterItsWriteOf(program, "\r", "Coded By: Corvex\r\n",
                              [] { ASSERT_EQ(rename("BRINE.APP", "MOVED"), 0); }));
  ASSERT_TRUE(program.ReadUntil("Run-Time Error!", std::chrono::seconds(30)));
  EXPECT_TRUE(program.Type("x", kKeyPause));  // dismisses the box
  EXPECT_EQ(ExitCode(program, std::chrono::seconds(30)), 5);
  const std::string moved = Contents("MOVED");
  size_t lines = 0;
  for (size_t end = 0; (end = moved.find("\r\n", end)) != std::string::npos; end += 2) ++lines;
  EXPECT_EQ(lines, 39u);
  EXPECT_TRUE(moved.ends_with("\r\n\r\n\r\n\r\nCoded By: Corvex\r\n"));
}

class KeyScriptOnDisk : public TemporaryDirectoryTest {};

// A FIFO would block the start-up for ever, a link to /dev/zero spin on it:
// neither is a key script, and the program starts as without one.
TEST_F(KeyScriptOnDisk, AScriptThatIsNotARegularFileIsLeftAloneAndTheProgramRuns) {
  for (const char* setUp : {"mkfifo UTILITY.GO", "ln -s /dev/zero UTILITY.GO"}) {
    SCOPED_TRACE(setUp);
    ASSERT_EQ(std::system(("rm -f UTILITY.GO && " + std::string(setUp)).c_str()), 0);
    struct stat before {};
    ASSERT_EQ(lstat("UTILITY.GO", &before), 0);
    ProgramOnTerminal program(Terminal(), kProgram);
    PassTheIntroAndTitle(program);
    EXPECT_TRUE(program.Type("Corvex\r", kKeyPause));
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (ApplicationFile().find("Handle: Corvex\r\n") == std::string::npos && Clock::now() < until) {
      program.Read();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    program.Kill();
    EXPECT_NE(ApplicationFile().find("Handle: Corvex\r\n"), std::string::npos);
    struct stat after {};
    ASSERT_EQ(lstat("UTILITY.GO", &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
}

}  // namespace
