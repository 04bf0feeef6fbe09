#include "platform/hosts/door/drop_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Lines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// What ENiGMA's door32.sys holds for a telnet caller on a standard-I/O door.
std::vector<std::string> Door32(std::string comm = "2", std::string handle = "-1", std::string minutes = "546",
                                std::string emulation = "1") {
  return {comm, handle, "38400", "ENiGMA 0.0.14", "7", "Jane Doe", "z3r0 c00l", "10", minutes, emulation, "3"};
}

std::vector<std::string> DoorSys(size_t count) {
  std::vector<std::string> lines(count, "");
  lines[0] = "COM0:";
  lines[3] = "2";
  lines[9] = "Rick Greer";
  lines[18] = "126";
  lines[19] = "GR";
  if (count >= 36) lines[35] = "Stud";
  return lines;
}

TEST(DropFileTest, Door32GivesTheCallerWithEitherLineEnd) {
  for (const char* end : {"\r\n", "\n"}) {
    const DropFileResult result = ParseDropFile(DropFileKind::Door32, Lines(Door32(), end));
    ASSERT_TRUE(result.file) << result.error.what;
    EXPECT_EQ(result.file->handOver, HandOver::StandardIo);
    EXPECT_EQ(result.file->board, "ENiGMA 0.0.14");
    EXPECT_EQ(result.file->alias, "z3r0 c00l");
    EXPECT_EQ(result.file->realName, "Jane Doe");
    EXPECT_EQ(result.file->minutesLeft, 546);
    EXPECT_TRUE(result.file->ansi);
    EXPECT_EQ(result.file->node, 3);
  }
}

TEST(DropFileTest, Door32HandOver) {
  struct Case {
    const char *comm, *handle;
    HandOver handOver;
    int socket;
  };
  for (const Case& c : {Case{"0", "0", HandOver::StandardIo, -1}, Case{"2", "-1", HandOver::StandardIo, -1},
                        Case{"2", "0", HandOver::StandardIo, -1}, Case{"2", "7", HandOver::Socket, 7}}) {
    const DropFileResult result = ParseDropFile(DropFileKind::Door32, Lines(Door32(c.comm, c.handle), "\r\n"));
    ASSERT_TRUE(result.file) << c.comm << " " << c.handle;
    EXPECT_EQ(result.file->handOver, c.handOver) << c.comm << " " << c.handle;
    EXPECT_EQ(result.file->socket, c.socket);
  }
}

TEST(DropFileTest, MinutesLeftAreClampedAndEmulationsOtherThanAsciiAreAnsi) {
  struct Case {
    const char* minutes;
    int expected;
  };
  for (const Case& c : {Case{"30", 30}, Case{"0", 0}, Case{"546", 546}, Case{"547", 546}, Case{"32767", 546},
                        Case{"-1", 546}, Case{"99999999999999999999", 546}, Case{" +12 ", 12}}) {
    const DropFileResult result = ParseDropFile(DropFileKind::Door32, Lines(Door32("2", "-1", c.minutes), "\n"));
    ASSERT_TRUE(result.file) << c.minutes;
    EXPECT_EQ(result.file->minutesLeft, c.expected) << c.minutes;
  }
  for (const auto& [emulation, ansi] : {std::pair{"0", false}, {"1", true}, {"2", true}, {"4", true}}) {
    const DropFileResult result =
        ParseDropFile(DropFileKind::Door32, Lines(Door32("2", "-1", "5", emulation), "\n"));
    ASSERT_TRUE(result.file);
    EXPECT_EQ(result.file->ansi, ansi) << emulation;
  }
}

TEST(DropFileTest, DoorSysBothForms) {
  const DropFileResult shortForm = ParseDropFile(DropFileKind::DoorSys, Lines(DoorSys(31), "\r\n"));
  ASSERT_TRUE(shortForm.file) << shortForm.error.what;
  EXPECT_EQ(shortForm.file->alias, "Rick Greer");  // no alias line: the real name
  EXPECT_EQ(shortForm.file->node, 2);
  EXPECT_EQ(shortForm.file->minutesLeft, 126);
  EXPECT_TRUE(shortForm.file->ansi);
  EXPECT_EQ(shortForm.file->handOver, HandOver::StandardIo);

  std::vector<std::string> lines = DoorSys(52);
  lines[19] = "NG";
  const DropFileResult longForm = ParseDropFile(DropFileKind::DoorSys, Lines(lines, "\n"));
  ASSERT_TRUE(longForm.file) << longForm.error.what;
  EXPECT_EQ(longForm.file->alias, "Stud");
  EXPECT_EQ(longForm.file->realName, "Rick Greer");
  EXPECT_FALSE(longForm.file->ansi);
}

// Every spoiled file names the line that spoils it.
TEST(DropFileTest, MalformedFilesNameTheLine) {
  struct Case {
    DropFileKind kind;
    std::string bytes;
    int line;
  };
  std::vector<std::string> shortDoor32 = Door32();
  shortDoor32.pop_back();
  std::vector<std::string> longLine = Door32();
  longLine[6] = std::string(300, 'x');
  std::vector<std::string> nul = Door32();
  nul[5] = std::string("a\0b", 3);
  std::vector<std::string> noPort = DoorSys(52);
  noPort[0] = "LPT1";
  std::vector<std::string> badNode = DoorSys(31);
  badNode[3] = "one";
  const std::vector<Case> cases = {
      {DropFileKind::Door32, "", 1},
      {DropFileKind::Door32, Lines(shortDoor32, "\r\n"), 11},
      {DropFileKind::Door32, Lines(Door32("3"), "\n"), 1},
      {DropFileKind::Door32, Lines(Door32("1"), "\n"), 1},
      {DropFileKind::Door32, Lines(Door32("x"), "\n"), 1},
      {DropFileKind::Door32, Lines(Door32("2", "socket"), "\n"), 2},
      {DropFileKind::Door32, Lines(Door32("2", "-2"), "\n"), 2},
      {DropFileKind::Door32, Lines(Door32("2", "-1", "lots"), "\n"), 9},
      {DropFileKind::Door32, Lines(Door32("2", "-1", "5", ""), "\n"), 10},
      {DropFileKind::Door32, Lines(longLine, "\n"), 7},
      {DropFileKind::Door32, Lines(nul, "\n"), 6},
      {DropFileKind::Door32, std::string(kLongestDropFile + 1, '\n'), 0},
      {DropFileKind::DoorSys, Lines(DoorSys(30), "\n"), 31},
      {DropFileKind::DoorSys, Lines(noPort, "\n"), 1},
      {DropFileKind::DoorSys, Lines(badNode, "\n"), 4},
  };
  for (const Case& c : cases) {
    const DropFileResult result = ParseDropFile(c.kind, c.bytes);
    EXPECT_FALSE(result.file) << c.bytes.substr(0, 40);
    EXPECT_EQ(result.error.line, c.line) << c.bytes.substr(0, 40);
    EXPECT_FALSE(result.error.what.empty());
  }
}

// The node from 0 to 65535 in either file, and lines of up to 255
// characters (the line end not counted); one beyond spoils its line.
TEST(DropFileTest, NodeAndLineLengthBounds) {
  struct Case {
    DropFileKind kind;
    size_t line;  // 1-based
    std::string text;
    int spoiledLine;  // 0: the file is read
  };
  const std::vector<Case> cases = {
      {DropFileKind::Door32, 11, "0", 0},
      {DropFileKind::Door32, 11, "65535", 0},
      {DropFileKind::Door32, 11, "65536", 11},
      {DropFileKind::Door32, 11, "-1", 11},
      {DropFileKind::DoorSys, 4, "65535", 0},
      {DropFileKind::DoorSys, 4, "65536", 4},
      {DropFileKind::DoorSys, 4, "-1", 4},
      {DropFileKind::Door32, 7, std::string(255, 'a'), 0},
      {DropFileKind::Door32, 7, std::string(256, 'a'), 7},
      {DropFileKind::DoorSys, 36, std::string(255, 'b'), 0},
      {DropFileKind::DoorSys, 52, std::string(256, ' '), 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ": " + c.text.substr(0, 8) + " (" + std::to_string(c.text.size()) +
                 ")");
    std::vector<std::string> lines = c.kind == DropFileKind::Door32 ? Door32() : DoorSys(52);
    lines[c.line - 1] = c.text;
    const DropFileResult result = ParseDropFile(c.kind, Lines(lines, "\r\n"));
    if (c.spoiledLine == 0) {
      ASSERT_TRUE(result.file) << result.error.what;
      const bool aliasLine = c.line == 7 || c.line == 36;
      EXPECT_EQ(aliasLine ? result.file->alias : std::to_string(result.file->node), c.text);
    } else {
      EXPECT_FALSE(result.file);
      EXPECT_EQ(result.error.line, c.spoiledLine);
    }
  }
}

// The boards whose socket doors get the caller's bytes without telnet.
TEST(DropFileTest, BoardsThatTakeTelnetOut) {
  const struct {
    const char* board;
    bool takesTelnetOut;
  } cases[] = {{"Synchronet 3.22a", true}, {"SYNCHRONET BBS", true}, {"Synchronet", true},
               {"ENiGMA 0.0.14", false}, {"Mystic BBS v1.12", false}, {"Synchro", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(BoardTakesTelnetOut(c.board), c.takesTelnetOut) << c.board;
}

TEST(DropFileTest, KindsByNameInAnyCase) {
  EXPECT_EQ(DropFileKindOfName("DOOR32.SYS"), DropFileKind::Door32);
  EXPECT_EQ(DropFileKindOfName("door32.sys"), DropFileKind::Door32);
  EXPECT_EQ(DropFileKindOfName("Door.Sys"), DropFileKind::DoorSys);
  EXPECT_EQ(DropFileKindOfName("DORINFO1.DEF"), std::nullopt);
  EXPECT_EQ(DropFileKindOfName("DOOR32.SYS.bak"), std::nullopt);
}

}  // namespace
