#include "platform/hosts/door/door_command_line.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

TEST(DoorCommandLineTest, OptionsInAnyOrderThenTheBarSpeed) {
  const DoorCommandLine line = ParseDoorCommandLine(
      {"--idle-minutes", "9", "--door", "/bbs/node3/door32.sys", "--socket", "raw", "--applications", "/apps", "-5"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.dropFile, "/bbs/node3/door32.sys");
  EXPECT_EQ(line.applications, "/apps");
  EXPECT_EQ(line.idleMinutes, 9);
  EXPECT_EQ(line.telnet, false);
  EXPECT_EQ(line.programArguments, Arguments{"-5"});
  EXPECT_EQ(ParseDoorCommandLine({"--socket", "telnet", "--door", "D"}).telnet, true);

  const DoorCommandLine plain = ParseDoorCommandLine({"--door", "DOOR.SYS"});
  EXPECT_EQ(plain.error, "");
  EXPECT_EQ(plain.idleMinutes, 5);
  EXPECT_FALSE(plain.applications);
  EXPECT_FALSE(plain.telnet);
  EXPECT_TRUE(plain.programArguments.empty());
}

TEST(DoorCommandLineTest, WhatIsNotADoorCommandLine) {
  for (const Arguments& arguments : {Arguments{"--door"}, Arguments{"--applications", "/apps"},
                                     Arguments{"--door", "D", "--idle-minutes", "0"},
                                     Arguments{"--door", "D", "--idle-minutes", "5x"},
                                     Arguments{"--door", "D", "--idle-minutes", "99999"},
                                     Arguments{"--door", "D", "--socket", "ssh"}, Arguments{"--socket", "raw"}}) {
    EXPECT_NE(ParseDoorCommandLine(arguments).error, "") << arguments.back();
  }
  EXPECT_TRUE(AsksForDoor({"--door", "x"}));
  EXPECT_TRUE(AsksForDoor({"--idle-minutes", "3"}));
  EXPECT_FALSE(AsksForDoor({"5", "--door", "x"}));
  EXPECT_FALSE(AsksForDoor({}));
}

}  // namespace
