#include "platform/hosts/door/drop_file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temporary_directory.h"

namespace {

const std::string kDoor32 =
    "2\r\n-1\r\n38400\r\nBoard\r\n7\r\nJane Doe\r\nfrom door32\r\n10\r\n546\r\n1\r\n3\r\n";

std::string DoorSys() {
  std::string text = "COM0:\r\n\r\n\r\n2\r\n\r\n\r\n\r\n\r\n\r\nfrom door.sys\r\n";
  for (int line = 11; line <= 31; ++line) text += line == 19 ? "30\r\n" : line == 20 ? "GR\r\n" : "\r\n";
  return text;
}

class DropFileReadTest : public TemporaryDirectoryTest {};

// A folder named for the drop file: its DOOR32.SYS first, in any letter
// case, else its DOOR.SYS; one holding neither is said to.
TEST_F(DropFileReadTest, AFolderGivesTheDropFileItHolds) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    std::string alias, error;  // error: after the path as given
  };
  const std::vector<Case> cases = {
      {{{"door32.sys", kDoor32}, {"DOOR.SYS", DoorSys()}}, "from door32", ""},
      {{{"Door.Sys", DoorSys()}}, "from door.sys", ""},
      {{{"notes.txt", kDoor32}}, "", ": holds no DOOR32.SYS or DOOR.SYS"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all("node");
    ASSERT_EQ(mkdir("node", 0755), 0);
    for (const auto& [name, bytes] : c.files) std::ofstream("node/" + name, std::ios::binary) << bytes;
    for (const std::string given : {"node", "node/"}) {
      const LoadedDropFile loaded = LoadDropFile(given);
      EXPECT_EQ(loaded.error, c.error.empty() ? "" : given + c.error);
      EXPECT_EQ(loaded.file ? loaded.file->alias : "", c.alias) << given;
    }
  }
}

// A drop file that is a FIFO or a device is refused at once, never read.
TEST_F(DropFileReadTest, OnlyARegularFileIsADropFile) {
  ASSERT_EQ(mkdir("fifo", 0755), 0);
  ASSERT_EQ(mkfifo("fifo/DOOR32.SYS", 0644), 0);
  ASSERT_EQ(mkdir("zero", 0755), 0);
  ASSERT_EQ(symlink("/dev/zero", "zero/DOOR32.SYS"), 0);
  ASSERT_EQ(mkdir("null", 0755), 0);
  ASSERT_EQ(symlink("/dev/null", "null/door.sys"), 0);
  for (const std::string path : {"fifo/DOOR32.SYS", "zero/DOOR32.SYS", "null/door.sys", "fifo"}) {
    const LoadedDropFile loaded = LoadDropFile(path);
    EXPECT_FALSE(loaded.file) << path;
    EXPECT_EQ(loaded.error, path + (path == "fifo" ? "/DOOR32.SYS" : "") + ": not a regular file");
  }
}

}  // namespace
