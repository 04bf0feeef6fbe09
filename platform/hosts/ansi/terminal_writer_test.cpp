#include "platform/hosts/ansi/terminal_writer.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

// A terminal that reads nothing: a pipe whose other end nobody reads.
TEST(TerminalWriterTest, WhatATerminalThatReadsNothingLeavesIsDroppedInTime) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  TerminalWriter writer;
  writer.Open(ends[1]);
  writer.Send(std::string(1 << 20, 'x'));
  EXPECT_TRUE(writer.Pending()) << "more than a pipe holds";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(writer.Drain(100));
  writer.Close(100);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(190));
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_FALSE(writer.Pending());

  // What a reader takes in time is all written.
  writer.Open(ends[1]);
  char bytes[65536];
  while (read(ends[0], bytes, sizeof bytes) > 0) {
  }
  writer.Send("end");
  EXPECT_TRUE(writer.Drain(100));
  EXPECT_EQ(read(ends[0], bytes, sizeof bytes), 3);
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
