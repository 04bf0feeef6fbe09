#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/console.h"
#include "platform/hosts/headless/headless_host.h"

namespace {

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { machine.Boot(host); }
  HeadlessHost host;
};

TEST_F(MachineTest, NothingTypedAtOnceIsLostBeyondTheFifteenKeyBuffer) {
  std::string pasted;
  for (int i = 0; i < 200; ++i) pasted += char('a' + i % 26);
  for (size_t i = 0; i < pasted.size(); ++i) host.At(0, PressOfChar(uint8_t(pasted[i]), 0));
  std::string read;
  while (read.size() < pasted.size()) read += char(machine.ReadKeystroke() & 0xFF);
  EXPECT_EQ(read, pasted);
}

TEST_F(MachineTest, PortSixtyShowsTheLastMakeOrBreakCode) {
  EXPECT_EQ(machine.PortIn(0x60), 0x9C);
  host.At(10, PressOf(PcKey::LeftShift, kLeftShiftFlag));
  machine.Delay(1);
  EXPECT_EQ(machine.PortIn(0x60), 0x2A);
  EXPECT_EQ(machine.keyboardFlags & 0x0F, kLeftShiftFlag);
  EXPECT_FALSE(machine.KeystrokeWaiting());  // a lone Shift types nothing
  host.At(30'000, ReleaseOf(0x2A, 0));
  machine.Delay(35);
  EXPECT_EQ(machine.PortIn(0x60), 0xAA);
  EXPECT_EQ(machine.keyboardFlags & 0x0F, 0);
}

TEST_F(MachineTest, APressThatArrivesWithItsReleaseStaysAtPortSixtyWhileAProgramWatchesIt) {
  machine.PortIn(0x60);
  host.At(1000, PressOfChar('o', 0));
  host.At(1000, ReleaseOf(0x18, 0));
  machine.Delay(2);
  EXPECT_EQ(machine.PortIn(0x60), 0x18);
  machine.Delay(15);
  EXPECT_EQ(machine.PortIn(0x60), 0x18);  // longer than a frame
  machine.Delay(10);
  EXPECT_EQ(machine.PortIn(0x60), 0x98);
  EXPECT_EQ(machine.ReadKeystroke() & 0xFF, 'o');
}

TEST_F(MachineTest, RetraceIsTwoLinesOfEveryFrameAndAWaitForItReadsTheStatusAFewTimes) {
  // Wait for the retrace to begin and to end, five times over.
  std::vector<int64_t> starts, ends;
  int reads = 0;
  for (int frame = 0; frame < 5; ++frame) {
    while (++reads && !(machine.PortIn(0x3DA) & 0x08)) {
    }
    starts.push_back(machine.ClockNs());
    while (++reads && (machine.PortIn(0x3DA) & 0x08)) {
    }
    ends.push_back(machine.ClockNs());
  }
  for (size_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i] % kFrameNs, kRetraceFirstLine * kScanLineNs) << i;
    EXPECT_EQ(ends[i] - starts[i], 2 * kScanLineNs) << i;
  }
  EXPECT_LT(reads, 5 * 20) << "a wait for the retrace blocks until it comes";
}

TEST_F(MachineTest, ADacWriteMidFrameColoursTheScanLinesFromThere) {
  // Walk the beam with reads of the interrupt mask, 1 us each, to line 200 of
  // a frame, then turn colour 0 red.
  const int64_t frameStart = (machine.ClockNs() / kFrameNs + 1) * kFrameNs;
  while (machine.ClockNs() < frameStart + 200 * kScanLineNs) machine.PortIn(0x21);
  machine.PortOut(0x3C8, 0);
  machine.PortOut(0x3C9, 63);
  machine.PortOut(0x3C9, 0);
  machine.PortOut(0x3C9, 0);
  while (machine.ClockNs() < frameStart + kFrameNs + kScanLineNs) machine.PortIn(0x21);
  const Frame frame = machine.CurrentFrame();
  EXPECT_EQ(frame.colour0Lines[0], (Rgb6{0, 0, 0}));
  EXPECT_EQ(frame.colour0Lines[199], (Rgb6{0, 0, 0}));
  EXPECT_EQ(frame.colour0Lines[201], (Rgb6{63, 0, 0}));
  EXPECT_EQ(frame.colour0Lines[399], (Rgb6{63, 0, 0}));
  EXPECT_EQ(frame.palette[0], (Rgb6{63, 0, 0}));
  ASSERT_EQ(frame.dacWrites.size(), 1u);
  EXPECT_EQ(frame.dacWrites[0].line, 200);
  EXPECT_EQ(frame.dacAtStart[0], (Rgb6{0, 0, 0}));
}

TEST_F(MachineTest, DefaultPaletteIsTheSixteenTextColours) {
  const Frame frame = machine.CurrentFrame();
  EXPECT_EQ(frame.palette[6], (Rgb6{0x2A, 0x15, 0x00}));
  EXPECT_EQ(frame.palette[8], (Rgb6{0x15, 0x15, 0x15}));
  EXPECT_EQ(frame.palette[9], (Rgb6{0x15, 0x15, 0x3F}));
  EXPECT_EQ(frame.palette[14], (Rgb6{0x3F, 0x3F, 0x15}));
  EXPECT_EQ(frame.palette[15], (Rgb6{0x3F, 0x3F, 0x3F}));
}

TEST_F(MachineTest, BlinkPhaseChangesEverySixteenFramesOnlyWhenACellBlinks) {
  std::set<bool> phases;
  for (int i = 0; i < 40; ++i) {
    machine.Delay(10);
    phases.insert(machine.CurrentFrame().blinkOn);
  }
  EXPECT_EQ(phases, std::set<bool>{true});
  machine.colourText[1] = 0x8F;
  phases.clear();
  for (int i = 0; i < 40; ++i) {
    machine.Delay(10);
    phases.insert(machine.CurrentFrame().blinkOn);
  }
  EXPECT_EQ(phases, (std::set<bool>{false, true}));
}

TEST_F(MachineTest, WaitingForAKeyPresentsTheScreenAtOnce) {
  machine.colourText[0] = 'X';
  host.Type("a");
  EXPECT_EQ(machine.ReadKeystroke() & 0xFF, 'a');
  EXPECT_EQ(host.lastFrame().cells[0], 'X');
}

}  // namespace

// A host whose clock the test sets: time passes without the machine asking.
class SetClockHost : public Host {
 public:
  int64_t NowUs() override { return nowUs; }
  int64_t LocalTimeUs() override { return HeadlessHost::kDefaultLocalStartUs + nowUs; }
  void WaitUntil(int64_t deadlineUs, WaitKind) override { nowUs = std::max(nowUs, deadlineUs); }
  std::optional<KeyEvent> PollKey() override { return std::nullopt; }
  void Present(const Frame& frame) override {
    ++presents;
    lastPresentUs = nowUs;
    lastFrame = frame;
  }
  void Beep() override {}
  int64_t nowUs = 0;
  int presents = 0;
  int64_t lastPresentUs = -1;
  Frame lastFrame;
};

double SecondsSinceNoon(const TimeOfDay& t) {
  return (t.hour - 12) * 3600 + t.minute * 60 + t.second + t.hundredths / 100.0;
}

TEST(MachineTimer, TheTimeOfDayLagsByTheTimeTheTimerWasMasked) {
  SetClockHost host;
  machine.Boot(host);
  machine.PortIn(0x60);
  host.nowUs = 5'000'000;  // the program computes for five seconds between two port accesses
  machine.PortOut(0x21, 0x01);
  host.nowUs = 8'000'000;
  // Within a tick and a frame: bus time catches up with real time by whole frames.
  constexpr double kTickAndFrame = 0.055 + 0.015;
  EXPECT_NEAR(SecondsSinceNoon(machine.ReadTimeOfDay()), 5.0, kTickAndFrame);
  machine.PortOut(0x21, 0x00);
  host.nowUs = 9'000'000;
  EXPECT_NEAR(SecondsSinceNoon(machine.ReadTimeOfDay()), 6.0, kTickAndFrame);
}

// A second of a loop that changes colour 0 all the time, so that every frame
// differs from the last.
void RunColourLoop() {
  uint8_t level = 0;
  while (machine.ClockNs() < 1'000'000'000) {
    machine.PortOut(0x3C8, 0);
    machine.PortOut(0x3C9, level++ & 0x3F);
    machine.PortOut(0x3C9, 0);
    machine.PortOut(0x3C9, 0);
  }
}

TEST(MachineFrames, APortLoopPresentsEveryDisplayedFrame) {
  SetClockHost host;
  machine.Boot(host);
  RunColourLoop();
  EXPECT_NEAR(host.presents, 70, 1);
}

// A host that lets the clock run a frame ahead: how far ahead each wait
// found it.
class LeadingHost : public SetClockHost {
 public:
  static constexpr int64_t kLeadUs = kFrameNs / 1000;
  int64_t MostAheadUs() const override { return kLeadUs; }
  void WaitUntil(int64_t deadlineUs, WaitKind kind) override {
    aheadUs.push_back(deadlineUs - nowUs);
    SetClockHost::WaitUntil(deadlineUs, kind);
  }
  std::vector<int64_t> aheadUs;
};

TEST(MachineFrames, APortLoopWaitsOnlyWhenTheHostsLeadIsUsedUp) {
  for (const bool leads : {false, true}) {
    SCOPED_TRACE(leads ? "a frame's lead" : "no lead");
    LeadingHost leading;
    SetClockHost plain;
    SetClockHost& host = leads ? leading : plain;
    machine.Boot(host);
    RunColourLoop();
    EXPECT_NEAR(host.presents, 70, 1);
    EXPECT_NEAR(double(host.nowUs), 1e6, leads ? double(LeadingHost::kLeadUs + 2'100) : 2'100.0);
    if (!leads) continue;
    // About one wait a frame, each once the lead is spent, none far beyond.
    EXPECT_NEAR(double(leading.aheadUs.size()), 1e6 / double(LeadingHost::kLeadUs + 1'000), 8);
    for (const int64_t ahead : leading.aheadUs) {
      EXPECT_GT(ahead, LeadingHost::kLeadUs);
      EXPECT_LE(ahead, LeadingHost::kLeadUs + 2'100);
    }
  }
}

TEST(MachineFrames, AChangeAfterAnUnchangedDelayIsShownAtOnce) {
  SetClockHost host;
  machine.Boot(host);
  machine.Delay(50);
  machine.Delay(50);  // nothing changed: the frame at its end is not used up
  machine.colourText[0] = 'X';
  machine.Delay(50);
  EXPECT_EQ(host.lastFrame.cells[0], 'X');
  EXPECT_EQ(host.lastPresentUs, 100'000);
}
