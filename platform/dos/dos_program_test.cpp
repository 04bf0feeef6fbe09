#include "platform/dos/dos_program.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/console.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"

namespace {

std::string order;
ExitHandler savedHandler = nullptr;

void FirstInstalled() { order += "first;"; }
void SecondInstalled() {
  order += "second(" + std::to_string(ExitCode) + ");";
  exitChain = savedHandler;
}

void InstallTwoAndEnd() {
  ConsoleStart();
  exitChain = FirstInstalled;
  savedHandler = exitChain;
  exitChain = SecondInstalled;
  Halt(42);
}

TEST(ExitChain, RunsLastInstalledFirstWithTheExitCode) {
  HeadlessHost host;
  order.clear();
  EXPECT_EQ(RunProgram(host, {}, InstallTwoAndEnd), 42);
  EXPECT_EQ(order, "second(42);first;");
}

void EndsNormally() { ConsoleStart(); }

TEST(ExitChain, AProgramThatReturnsEndsWithZero) {
  HeadlessHost host;
  EXPECT_EQ(RunProgram(host, {"a", "b"}, EndsNormally), 0);
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(1), "a");
  EXPECT_EQ(ParamStr(3), "");
  EXPECT_FALSE(ErrorAddress.has_value());
}

CodeAddress failedAt;
void FailsWithAnIoError() {
  ConsoleStart();
  failedAt = AddressOf(std::source_location::current());
  RunError(101);
}

TEST(ExitChain, ARunTimeErrorSetsItsAddressAndPrintsTheRunTimeLine) {
  HeadlessHost host;
  EXPECT_EQ(RunProgram(host, {}, FailsWithAnIoError), 101);
  ASSERT_TRUE(ErrorAddress.has_value());
  EXPECT_EQ(ErrorAddress->segment, failedAt.segment);
  EXPECT_EQ(ErrorAddress->offset, failedAt.offset + 1);
  char expected[64];
  std::snprintf(expected, sizeof expected, "Runtime error 101 at %04X:%04X.", ErrorAddress->segment,
                ErrorAddress->offset);
  std::string row;
  for (int col = 0; col < 80; ++col) row += char(machine.colourText[col * 2]);
  EXPECT_EQ(row.substr(0, std::string(expected).size()), expected);
}

TEST(ExitChain, ARunTimeErrorOfNoFileIsNamedByItsCodeAndAddress) {
  HeadlessHost host;
  EXPECT_EQ(RunProgram(host, {}, FailsWithAnIoError), 101);
  char expected[64];
  std::snprintf(expected, sizeof expected, "run-time error 101 at %04X:%04X", failedAt.segment,
                failedAt.offset + 1);
  EXPECT_EQ(RunErrorCause(), expected);
  EXPECT_EQ(RunProgram(host, {}, InstallTwoAndEnd), 42);
  EXPECT_EQ(RunErrorCause(), "") << "a Halt is no run-time error";
}

TEST(ExitChain, AddressesNameTheSourceFileAndLineTheSameEveryTime) {
  const CodeAddress a = AddressOf(std::source_location::current());
  const CodeAddress b = AddressOf(std::source_location::current());
  EXPECT_EQ(a.segment, b.segment);
  EXPECT_EQ(b.offset, a.offset + 1);
  EXPECT_NE(a.segment, 0);
}

TEST(ProgramPath, IsTheFullPathOfTheExecutable) {
  const std::string path = ProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_NE(path.find("bcv_dos_tests"), std::string::npos);
}

}  // namespace
