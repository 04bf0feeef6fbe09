// The built program as a BBS door, with a scripted board and caller: on the
// board's pseudo-terminal and on an inherited telnet socket. What the caller
// sees (code page 437 in 16 colours, never UTF-8 or a probe a BBS terminal
// would print), what lands on the disk, and every way the caller goes.
#include <gtest/gtest.h>
#include <dirent.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screens/stored_screens.h"
#include "screens/uncrunch.h"
#include "tests/support/bbs_caller.h"
#include "tests/support/device_attributes.h"
#include "tests/support/door_run.h"
#include "tests/support/stored_screen_page.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;
constexpr char kLogoShown[] = "P R O D U C T i O N S";
constexpr char kTitleShown[] = "BRINECOVE PRODUCTiONS PRESENTS";

// The cells of the caller's screen that do not look as on the page.
std::vector<std::string> CellsThatDiffer(const BbsCaller& caller, const Page& page) {
  std::vector<std::string> differ;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (!(caller.LookAt(col, row) == LookOnPage(page, col, row)))
        differ.push_back(std::to_string(col) + "," + std::to_string(row));
    }
  }
  return differ;
}

std::string Contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    }
    closedir(dir);
  }
  return names;
}

// A whole run's keys and the application file they make. The first answer
// holds a code page 437 letter and a 255 (doubled on telnet), which code
// page 437 shows as a blank: each is typed as the byte it is. Enter goes as
// the caller's terminal sends it (CR LF, or CR NUL on telnet), once as a
// bare LF.
struct WholeRunKeys {
  std::vector<std::string> keys;
  std::string file;
};
WholeRunKeys WholeRun() {
  WholeRunKeys run;
  run.keys = {"z3r0\x8e\xff!\r", "Dave\n", "5551234567", "\r", "070475"};
  run.file = "                      - BRINECOVE APPLiCATiON GENERATOR -\r\n"
             "                          - CODED BY: CORVEX iN '94 -\r\n\r\n\r\n"
             "Handle: z3r0\x8e\xff!\r\nFirst Name: Dave\r\nVoice Number: (555) 123-4567\r\n"
             "Data Number: (555) 123-4567\r\nDate Of Birth: 07/04/75\r\n - DEFiNE - \r\n";
  const std::vector<std::string> labels = {"DNC - ", "PTG - ", "PWA - ", "TiF - ", "CPU - ",
                                           "3 Vouchers (1 Line): "};
  for (size_t i = 0; i < labels.size(); ++i) {
    run.keys.push_back("a" + std::to_string(i + 6) + "\r");
    run.file += labels[i] + "a" + std::to_string(i + 6) + "\r\n";
  }
  run.keys.push_back("bbs1\r");
  run.file += "LiST 3 BBS's - bbs1\r\n1: bbs1\r\n";
  for (const char* label : {"2: ", "3: ", "Other Affils: ", "Years BBS'in ", "Years Pir8'ing ", "Applying As A: ",
                            "Run a BBS: ", "Your Board Become a Site: ", "What Can The Board Offer US: ",
                            "Warez Day: ", "# of GOOD users: "}) {
    const std::string answer = "b" + std::to_string(run.keys.size());
    run.keys.push_back(answer + "\r");
    run.file += label + answer + "\r\n";
  }
  run.keys.push_back("can1\r");
  run.file += "Enter in 5 Lines What you Can Do for Us: can1\r\n: can1\r\n";
  for (int i = 2; i <= 5; ++i) {
    run.keys.push_back("can" + std::to_string(i) + "\r");
    run.file += ": can" + std::to_string(i) + "\r\n";
  }
  run.file += "\r\n\r\n\r\nCoded By: Corvex\r\n";
  return run;
}

// The probes a BBS terminal prints as text, and UTF-8 of the box lines and
// blocks (U+2500..U+25FF) that the screens are made of.
void ExpectNothingABbsTerminalPrints(const std::string& wire) {
  for (const char* never : {"\x1b[?u", "\x1b[>", "\x1bP$q", "\x1b]", "\x1b[?1049", "\x1b[?2004", "\x1b[?2026", " q",
                            "\xe2\x94", "\xe2\x95", "\xe2\x96", "\xe2\x97"}) {
    EXPECT_EQ(wire.find(never), std::string::npos) << "sent: " << never;
  }
}

// The door's last answer awaited, then its one line on standard error: on
// telnet in the board's log; on the pseudo-terminal, which is standard error
// too, nowhere, as it would reach the caller's screen.
void ExpectEndLine(DoorLink link, const BbsCaller& caller, const std::string& line) {
  EXPECT_TRUE(caller.wire.ends_with(kAskDeviceAttributes))
      << caller.wire.substr(caller.wire.rfind(kAskDeviceAttributes));
  if (link == DoorLink::Telnet) {
    EXPECT_EQ(Contents("stderr.txt"), line + "\n");
  }
}

class DoorTest : public TemporaryDirectoryTest, public testing::WithParamInterface<DoorLink> {};

// The bands end on a key, the title stands cell by cell as on the PC, and
// the whole questionnaire lands byte for byte: in the working directory on
// the pseudo-terminal, in the sysop's folder under its own name on telnet.
TEST_P(DoorTest, AWholeRunShowsTheTitleAndWritesTheApplication) {
  const bool telnet = GetParam() == DoorLink::Telnet;
  std::vector<std::string> arguments;
  if (telnet) {
    ASSERT_EQ(mkdir("apps", 0755), 0);
    arguments = {"--applications", "apps"};
  }
  BbsCaller caller(GetParam(), arguments);
  ASSERT_TRUE(caller.RunUntilText(kLogoShown, 30s));
  caller.Run(500ms);
  caller.Type("x");
  ASSERT_TRUE(caller.RunUntilText(kTitleShown, 10s));
  caller.Run(500ms);
  Page title = StoredScreenOnClearedPage(titleImage, 0x08);
  title[0] = 'x';
  EXPECT_EQ(CellsThatDiffer(caller, title), std::vector<std::string>{});
  EXPECT_TRUE(caller.ice) << "SyncTERM has iCE colours";

  caller.Type("\r");
  const WholeRunKeys run = WholeRun();
  for (const std::string& keys : run.keys) {
    caller.Run(150ms);
    caller.Type(keys);
  }
  const auto [status, took] = caller.WaitForEnd(60s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectNothingABbsTerminalPrints(caller.wire);
  if (telnet) {
    EXPECT_FALSE(std::ifstream("BRINE.APP").good());
    const std::vector<std::string> files = FilesIn("apps");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].ends_with("-3-z3r0c00l.APP")) << files[0];
    EXPECT_EQ(files[0].size(), std::string("YYYYMMDD-HHMMSS-3-z3r0c00l.APP").size()) << files[0];
    EXPECT_EQ(Contents("apps/" + files[0]), run.file);
  } else {
    EXPECT_EQ(Contents("BRINE.APP"), run.file);
  }
}

// A lost carrier in the bands, in the questionnaire and in the last pause:
// the door ends within a second, every answer given on the disk.
TEST_P(DoorTest, ALostCarrierEndsTheDoorWithinASecondKeepingTheAnswers) {
  const WholeRunKeys run = WholeRun();
  for (size_t answers : {size_t(0), size_t(3), run.keys.size()}) {
    SCOPED_TRACE(answers);
    std::remove("BRINE.APP");
    BbsCaller caller(GetParam(), {});
    ASSERT_TRUE(caller.RunUntilText(kLogoShown, 30s));
    if (answers > 0) {
      caller.Run(300ms);
      caller.Type("x");
      ASSERT_TRUE(caller.RunUntilText(kTitleShown, 10s));
      caller.Type("\r");
      for (size_t i = 0; i < answers; ++i) {
        caller.Run(150ms);
        caller.Type(run.keys[i]);
      }
      caller.Run(answers == run.keys.size() ? 3s : 500ms);
    }
    caller.HangUp();
    const auto [status, took] = caller.WaitForEnd(5s);
    EXPECT_LT(took, 1s);
    EXPECT_TRUE(caller.Exited());
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
    std::string expected;
    if (answers == run.keys.size()) {
      expected = run.file;
    } else if (answers > 0) {
      expected = run.file.substr(0, run.file.find("Data Number"));
    }
    EXPECT_EQ(Contents("BRINE.APP"), expected);
  }
}

// The caller's time from the drop file ends the door with a notice, and
// standard error says why.
TEST_P(DoorTest, TheCallersTimeEndsTheDoorWithANotice) {
  BbsCaller caller(GetParam(), {}, 0);
  const auto [status, took] = caller.WaitForEnd(10s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 125);
  EXPECT_NE(caller.wire.find("Your time on the board is up"), std::string::npos);
  ExpectEndLine(GetParam(), caller, "bcv-app: the caller's time on the board is up");
}

// At 33.6 kbit/s frames of the bands are dropped, never queued: a key ends
// them at once, and the title then arrives whole.
TEST_P(DoorTest, OnASlowLinkAKeyEndsTheBandsAtOnce) {
  BbsCaller caller(GetParam(), {}, 546, 4200);
  ASSERT_TRUE(caller.RunUntilText(kLogoShown, 30s));
  caller.Run(2s);
  Page title = StoredScreenOnClearedPage(titleImage, 0x08);
  title[0] = 'x';
  caller.Type("x");
  const auto pressed = BbsCaller::Clock::now();
  // The title's first line of text (the rows above it are colour alone,
  // which the bands may show as well).
  ASSERT_TRUE(caller.RunUntil([&] { return caller.Row(3).find("BRINECOVE") != std::string::npos; }, 10s));
  const auto took = BbsCaller::Clock::now() - pressed;
  EXPECT_LT(took, 300ms) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  caller.Run(2s);
  EXPECT_EQ(CellsThatDiffer(caller, title), std::vector<std::string>{});
}

// No key for the idle minute: the door closes with a notice, and standard
// error says why.
TEST_P(DoorTest, AnIdleCallerIsSentAway) {
  BbsCaller caller(GetParam(), {"--idle-minutes", "1"});
  const auto [status, took] = caller.WaitForEnd(90s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 124);
  EXPECT_GE(took, 55s);
  EXPECT_NE(caller.wire.find("No key for a while"), std::string::npos);
  ExpectEndLine(GetParam(), caller, "bcv-app: no key for 1 minute");
}

class DoorTimeTest : public TemporaryDirectoryTest {};

// The caller's minute, in a long wait (the title's line): the door ends
// after a minute, not before and not much later, with the notice after the
// caller's terminal is given back (colours reset, iCE colours off, the
// cursor shown).
TEST_F(DoorTimeTest, TheCallersMinutesEndALongWait) {
  BbsCaller caller(DoorLink::Telnet, {}, 1);
  ASSERT_TRUE(caller.RunUntilText(kLogoShown, 30s));
  caller.Run(300ms);
  caller.Type("x");
  ASSERT_TRUE(caller.RunUntilText(kTitleShown, 10s));
  const auto [status, took] = caller.WaitForEnd(90s);
  const auto sinceStart = BbsCaller::Clock::now() - caller.started_;
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 125);
  EXPECT_GT(sinceStart, 59s);
  EXPECT_LT(sinceStart, 63s);
  const size_t givenBack = caller.wire.rfind("\x1b[0m\x1b[?33l\x1b[?25h");
  ASSERT_NE(givenBack, std::string::npos);
  EXPECT_NE(caller.wire.find("Your time on the board is up", givenBack), std::string::npos);
}

// The idle minute counts from the caller's last key: one who types now and
// then is never sent away.
TEST_F(DoorTimeTest, ACallerWhoTypesIsNeverSentAway) {
  BbsCaller caller(DoorLink::Telnet, {"--idle-minutes", "1"});
  ASSERT_TRUE(caller.RunUntilText(kLogoShown, 30s));
  caller.Run(300ms);
  caller.Type("x");
  ASSERT_TRUE(caller.RunUntilText(kTitleShown, 10s));
  while (!caller.Exited() && BbsCaller::Clock::now() - caller.started_ < 80s) {
    caller.Run(20s);
    caller.Type("y");
  }
  caller.Run(1s);
  EXPECT_FALSE(caller.Exited());
  caller.HangUp();
  const auto [status, took] = caller.WaitForEnd(5s);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
}

INSTANTIATE_TEST_SUITE_P(Links, DoorTest, testing::Values(DoorLink::Pty, DoorLink::Telnet),
                         [](const testing::TestParamInfo<DoorLink>& link) {
                           return link.param == DoorLink::Pty ? "Pty" : "Telnet";
                         });

class DoorDropFileTest : public TemporaryDirectoryTest {};

// A drop file that cannot be used: one line on standard error naming the
// file (and the line that spoils it), exit code 66, nothing for the caller.
// A missing file is missing whatever its name; one of another name is refused
// by its name.
TEST_F(DoorDropFileTest, AnUnusableDropFileEndsWithOneLineNamingFileAndLine) {
  const std::string door32 = "2\r\n-1\r\n38400\r\nBoard\r\n7\r\nJane Doe\r\nzero\r\n10\r\n";
  struct Case {
    std::string name, bytes, given, says;
  };
  const std::vector<Case> cases = {
      {"", "", "gone/DOOR32.SYS", "bcv-app: gone/DOOR32.SYS: No such file or directory\n"},
      {"door32.sys", door32 + "lots\r\n1\r\n3\r\n", "DOOR32.SYS",
       "bcv-app: door32.sys line 9: minutes left is not a number\n"},
      {"DOOR32.SYS", door32 + "546\r\n1\r\n", "DOOR32.SYS",
       "bcv-app: DOOR32.SYS line 11: missing (a DOOR32.SYS has 11 lines)\n"},
      {"DOOR32.SYS", std::string(100'000, '\n'), "DOOR32.SYS", "bcv-app: DOOR32.SYS: too long for a drop file\n"},
      {"DOOR32.SYS", "2\r\n1\r\n" + door32.substr(door32.find("38400")) + "546\r\n1\r\n3\r\n", "DOOR32.SYS",
       "bcv-app: DOOR32.SYS line 2: handle 1 is not a socket\n"},
      {"DOOR.SYS", "COM1:\r\n", "door.sys", "bcv-app: DOOR.SYS line 2: missing (a DOOR.SYS has 31 or 52 lines)\n"},
      {"", "", "nonexist.sys", "bcv-app: nonexist.sys: No such file or directory\n"},
      {"", "", "gone/door.txt", "bcv-app: gone/door.txt: No such file or directory\n"},
      {"notes.txt", door32 + "546\r\n1\r\n3\r\n", "notes.txt",
       "bcv-app: notes.txt: a drop file must be named DOOR32.SYS or DOOR.SYS (in any letter case)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::filesystem::remove_all("DOOR32.SYS");
    for (const char* name : {"door32.sys", "DOOR32.SYS", "DOOR.SYS"}) std::remove(name);
    if (!c.name.empty()) std::ofstream(c.name, std::ios::binary) << c.bytes;
    const DoorEnd end = RunDoor({"--door", c.given});
    ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
    EXPECT_EQ(WEXITSTATUS(end.status), 66);
    EXPECT_EQ(end.err, c.says);
    EXPECT_EQ(end.out, "");
  }
}

}  // namespace
