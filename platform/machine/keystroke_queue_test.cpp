// The queue in front of the BIOS type-ahead buffer: 4,096 keys behind the
// buffer's 15, so that a long type-ahead is kept; a flood beyond that is
// dropped with a beep and costs neither memory nor time.
#include <gtest/gtest.h>

#include <string>

#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/machine.h"
#include "platform/machine/pc_keyboard.h"

namespace {

constexpr size_t kKeysHeld = 15 + 4096;

class KeystrokeQueueTest : public testing::Test {
 protected:
  void SetUp() override { machine.Boot(host); }

  // Keystrokes without a scan code pass the controller all in one take.
  void Flood(int64_t atUs, size_t count, char c) {
    KeyEvent event;
    event.keystroke = uint16_t(uint8_t(c));
    for (size_t i = 0; i < count; ++i) host.At(atUs, event);
  }
  static std::string ReadAll() {
    std::string read;
    while (machine.KeystrokeWaiting()) read += char(machine.ReadKeystroke() & 0xFF);
    return read;
  }

  HeadlessHost host;
};

TEST_F(KeystrokeQueueTest, AFloodKeepsTheFirstKeysAndFloodsCloseTogetherShareABeep) {
  const struct {
    int64_t atMs;
    int beepsAfter;
  } rounds[] = {{0, 1}, {50, 1}, {150, 2}};
  int64_t nowMs = 0;
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.atMs);
    Flood(round.atMs * 1000, kKeysHeld, 'k');
    Flood(round.atMs * 1000, 2000, 'd');
    machine.Delay(round.atMs + 1 - nowMs);
    nowMs = round.atMs + 1;
    EXPECT_EQ(ReadAll(), std::string(kKeysHeld, 'k'));
    EXPECT_EQ(host.beeps, round.beepsAfter);
  }
  host.Type("z");  // the queue takes keys again once there is room
  EXPECT_EQ(machine.ReadKeystroke() & 0xFF, 'z');
}

// Presses reach port 60h one per take; a flood of them must still reach the
// queue at once instead of one a millisecond.
TEST_F(KeystrokeQueueTest, AFloodOfPressesOverflowsAtOnce) {
  for (size_t i = 0; i < 20'000; ++i) host.At(0, PressOfChar(i < kKeysHeld ? 'k' : 'd', 0));
  machine.Delay(5);
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(ReadAll().substr(0, kKeysHeld), std::string(kKeysHeld, 'k'));
}

}  // namespace
