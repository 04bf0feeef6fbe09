// The built program on a pseudo-terminal that reads 50 KB a second, as a
// thin line does: the colour bands must not queue up behind the program,
// so that the key that ends them shows its effect at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <regex>

#include "tests/support/program_on_terminal.h"

namespace {

constexpr char kLogoShown[] = "P R O D U C T i O N S";
constexpr size_t kBytesPerTick = 500;  // every 10 ms: 50 KB a second
const PtyOptions kColourTerminal{.environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}}};
const Program kProgram{BCV_APP_BINARY};

TEST(SlowLink, AKeyEndsTheBarsWithin200Ms) {
  ProgramOnTerminal terminal(kColourTerminal, kProgram);
  terminal.answers = {{kAskDeviceAttributes, kXtermAttributes}};
  terminal.bytesPerTick = kBytesPerTick;
  ASSERT_TRUE(terminal.ReadUntil(kLogoShown, std::chrono::seconds(30)));
  terminal.searchFrom = terminal.output.size();
  terminal.ReadUntil("never", std::chrono::seconds(1));
  const size_t bandBytes = terminal.output.size() - terminal.searchFrom;
  EXPECT_GT(bandBytes, 40'000u) << "the bands fill the link";

  const auto latency =
      std::chrono::duration_cast<std::chrono::milliseconds>(terminal.KeyToEcho('z', std::chrono::seconds(5)));
  EXPECT_LT(latency.count(), 200) << "the key's echo on the title screen";
  std::printf("slow link: %zu bytes of bands in 1 s, key to echo %lld ms\n", bandBytes,
              static_cast<long long>(latency.count()));
}

// A terminal that answers no question, read at 20 KB a second: the frame that
// was on its way when the bands ended must still arrive whole, the form page
// with it, with nothing left behind.
TEST(SlowLink, ATerminalThatAnswersNothingStillGetsTheWholeLastFrame) {
  ProgramOnTerminal terminal(kColourTerminal, kProgram);
  terminal.bytesPerTick = 200;
  ASSERT_TRUE(terminal.ReadUntil(kLogoShown, std::chrono::seconds(30)));
  terminal.ReadUntil("never", std::chrono::milliseconds(500));
  ASSERT_TRUE(terminal.Send("\r"));
  terminal.searchFrom = terminal.output.size();
  terminal.ReadUntil("never", std::chrono::seconds(4));
  const std::string tail =
      terminal.output.substr(terminal.output.size() - std::min<size_t>(terminal.output.size(), 40));
  EXPECT_TRUE(std::regex_search(tail, std::regex("\x1b\\[[0-9]+;[0-9]+H$")))
      << "the last frame ends with the cursor in the field, not cut off";
}

// A terminal that answers the question at the start but none after a frame,
// read fast: each frame waits for an answer that does not come, so the
// frames are few. The time the terminal was held too small is no time of the
// link: after a hold longer than the wait for an answer the frames are as
// few as before it.
TEST(SlowLink, AfterASizeHoldTheFramesStillWaitForTheAnswer) {
  ProgramOnTerminal terminal(kColourTerminal, kProgram);
  terminal.answers = {{std::string("\x1b[?2026$p") + kAskDeviceAttributes, kXtermAttributes}};
  terminal.bytesPerTick = 65'536;
  ASSERT_TRUE(terminal.ReadUntil(kLogoShown, std::chrono::seconds(30)));
  const auto bytesIn = [&terminal](std::chrono::milliseconds time) {
    terminal.searchFrom = terminal.output.size();
    terminal.ReadUntil("never", time);
    return terminal.output.size() - terminal.searchFrom;
  };
  const size_t before = bytesIn(std::chrono::seconds(3));

  terminal.Resize(60, 20);
  ASSERT_TRUE(terminal.ReadUntil("bcv-app needs 80x25.", std::chrono::seconds(5)));
  terminal.ReadUntil("never", std::chrono::milliseconds(2500));
  terminal.Resize(100, 30);
  terminal.searchFrom = terminal.output.size();
  ASSERT_TRUE(terminal.ReadUntil("\x1b[2J", std::chrono::seconds(5))) << "the page drawn again";
  const size_t after = bytesIn(std::chrono::seconds(3));
  EXPECT_LT(after, 2 * before + 20'000) << "frames sent without waiting for the answer";
  std::printf("unanswered frames: %zu bytes in 3 s before a 2.5 s hold, %zu bytes after it\n", before, after);
}

}  // namespace
