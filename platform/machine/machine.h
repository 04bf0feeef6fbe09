// The virtual PC: the hardware and BIOS data that the program addresses
// directly (text video memory, cursor, VGA DAC, CRT beam, interrupt mask,
// keyboard controller, BIOS data area), the video BIOS services it calls, and
// the clock that every wait reads. One instance, `machine`, shown through a
// Host.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/machine/host.h"

// Vertical retrace of VGA mode 3 is on lines 412 and 413.
constexpr int kRetraceFirstLine = 412;
constexpr int kRetraceLines = 2;
// Bus time charged for one port access (ISA).
constexpr int64_t kPortReadNs = 1000;
constexpr int64_t kPortWriteNs = 750;
// Attribute blink toggles every 16 frames.
constexpr int kFramesPerBlinkPhase = 16;
// The cursor, where a picture shows it, toggles every 8.
constexpr int kFramesPerCursorPhase = 8;

constexpr uint16_t kEquipmentColour80 = 0x0021;  // one floppy, 80x25 colour start mode
constexpr uint8_t kPort60AfterEnter = 0x9C;      // Enter released: as after the command line

struct TimeOfDay {
  uint16_t year, month, day, dayOfWeek;  // dayOfWeek 0 = Sunday
  uint8_t hour, minute, second, hundredths;
};

class Machine {
 public:
  // Starts the machine from power-on state, shown through host.
  void Boot(Host& host);
  Host& host() { return *host_; }

  // ---- Text video memory: the colour page at B800:0000, the monochrome at B000:0000.
  std::array<uint8_t, 0x4000> colourText{};
  std::array<uint8_t, 0x4000> monoText{};
  int textRows = 25;  // rows the console uses (43 or 50 with the small font)
  // The page the display shows: monochrome when the equipment word says so.
  uint8_t* DisplayPage();
  bool MonochromeDisplay() const { return (equipmentWord & 0x30) == 0x30; }

  // ---- Cursor (0-based, whole screen) and its scan lines.
  uint8_t cursorCol = 0, cursorRow = 0;
  uint8_t cursorStart = 6, cursorEnd = 7;

  // ---- VGA: DAC, attribute palette, blink.
  std::array<Rgb6, 256> dac{};
  std::array<uint8_t, 16> attributePalette{};  // attribute colour -> DAC register
  bool blinkEnabled = true;
  bool hasEga = true;  // a VGA answers the EGA information call
  uint8_t colourModeControl = 0x29, monoModeControl = 0x29;

  // ---- Interrupt controller mask, keyboard controller data port.
  uint8_t picMask = 0xB8;
  uint8_t port60 = kPort60AfterEnter;
  // Interrupt 1Bh, raised by Ctrl-Break; the console installs its handler.
  void (*ctrlBreakHandler)() = nullptr;

  // ---- BIOS data area.
  uint16_t equipmentWord = kEquipmentColour80;  // 0040:0010
  uint8_t keyboardFlags = 0;                    // 0040:0017

  // Port I/O; every access costs bus time.
  uint8_t PortIn(uint16_t port);
  void PortOut(uint16_t port, uint8_t value);

  // Video BIOS (interrupt 10h): set cursor type (AH=01h), EGA information
  // (AH=12h BL=10h; returns CX), blink/intensity switch (AX=1003h).
  void VideoSetCursorType(uint8_t startLine, uint8_t endLine);
  uint16_t VideoEgaInformation(uint8_t bl, uint16_t cx);
  void VideoSetBlink(uint8_t bl);

  // BIOS keyboard (interrupt 16h): is a keystroke waiting (AH=01h), take one
  // (AH=00h, waits). The 15-key type-ahead buffer is refilled from a queue of
  // up to 4,096 keys in front of it, enough for a whole questionnaire typed
  // ahead; keys beyond that are dropped with a beep, as a full buffer did.
  bool KeystrokeWaiting();
  uint16_t ReadKeystroke();
  // Empties the type-ahead buffer and the queue in front of it.
  void FlushKeystrokes();

  // ---- Time. The machine's clock in nanoseconds since boot: bus time, never
  // behind the host's time.
  int64_t ClockNs();
  // Waits ms milliseconds, taking keys and presenting frames meanwhile.
  void Delay(int64_t ms);
  // The DOS time of day from the timer ticks; it stands still while the timer
  // interrupt is masked.
  TimeOfDay ReadTimeOfDay();

  // The frame the display shows now.
  Frame CurrentFrame();
  // Presents a frame to the host now if it differs from the last one.
  void PresentNow();

 private:
  static constexpr int kTypeAheadSlots = 16;  // one slot stays free: 15 keys
  static constexpr size_t kKeystrokeQueueLimit = 4096;
  // Keys dropped in a row give one beep every so often, not one each.
  static constexpr int64_t kDropBeepSpacingNs = 100'000'000;
  // Events waiting to reach port 60h one at a time; beyond this many the
  // oldest are passed on at once, so that a flood neither piles up nor trickles.
  static constexpr size_t kArrivalLimit = 4096;
  static constexpr int kIdlePollsBeforeBlock = 16;
  // Reads of an unchanged input status with no port written in between: the
  // program only waits for the status to change.
  static constexpr int kIdleStatusReadsBeforeBlock = 4;
  // A read that finds the retrace begun ends no sooner than this far into it:
  // one pass of a loop that sets a colour register (index and three bytes) and
  // reads the status, so that such a loop meets every retrace at the same point.
  static constexpr int64_t kRetraceMeetNs = 4 * kPortWriteNs + kPortReadNs;
  static constexpr int64_t kArrivalSpacingNs = 1'000'000;
  // A program that read port 60h this recently watches it; each code then
  // stays there longer than a frame.
  static constexpr int64_t kPortWatchNs = 50'000'000;
  static constexpr int64_t kPortHoldNs = 20'000'000;

  // The colour registers as one frame was drawn: as the beam began it, and
  // the writes made while it was drawn.
  struct FrameRecord {
    int64_t frame = 0;
    std::array<Rgb6, 256> start{};
    std::vector<DacWrite> writes;
  };

  int64_t HostNs();
  int64_t HostDeadlineUs(int64_t busNs) const { return (busNs + hostBootNs_ + 999) / 1000; }
  // Every port access moves bus time; only at a frame's end or a step check
  // has the machine more to do.
  void Advance(int64_t ns) {
    busNs_ += ns;
    if (busNs_ >= nextCheckNs_) MeetFrameOrStep();
  }
  void MeetFrameOrStep();
  int64_t InFrameNs() const;
  void PlanNextCheck() { nextCheckNs_ = std::min(nextStepCheckNs_, (drawing_.frame + 1) * kFrameNs); }
  uint8_t PortInElsewhere(uint16_t port);
  void PortOutElsewhere(uint16_t port, uint8_t value);
  void FlowTo(int64_t busNs);
  void EnterFrame();
  void KeepInStep(bool atFrameBoundary);
  int64_t FramesBehind();
  void DropFrames();
  void CatchUp();
  void TakeKeyEvents();
  int64_t WaitLimit(int64_t deadlineNs);
  void Deliver(const KeyEvent& event);
  void RefillTypeAhead();
  bool TypeAheadEmpty() const { return typeAheadHead_ == typeAheadTail_; }
  void IdlePoll(WaitKind kind);
  void Block(WaitKind kind);
  int64_t NextChangeNs(int64_t deadlineNs);
  void PresentIfDue();
  // Presents follow the displayed frames: at most one in each.
  int64_t NextPresentNs() const { return (lastPresentFrame_ + 1) * kFrameNs; }
  int64_t NextTickNs();
  int64_t TimerLocalNs();
  // rgb: the three 6-bit levels, red in bits 16-21, green 8-13, blue 0-5.
  void SetDacRegister(uint8_t index, uint32_t rgb);
  uint8_t ReadInputStatus();
  bool BlinkPhaseOn(int64_t atNs) const;

  Host* host_ = nullptr;

  std::array<uint16_t, kTypeAheadSlots> typeAhead_{};
  int typeAheadHead_ = 0, typeAheadTail_ = 0;
  std::deque<uint16_t> keystrokeQueue_;
  int64_t lastDropBeepNs_ = INT64_MIN / 2;
  std::deque<KeyEvent> arrivals_;  // events not yet passed to the controller
  int idlePolls_ = 0;
  int clockPolls_ = 0;
  int64_t lastTickRead_ = -1;
  bool port60Polled_ = false;
  int64_t lastPort60ReadNs_ = INT64_MIN / 2;
  int64_t lastPortChangeNs_ = INT64_MIN / 2;

  uint8_t lastStatus_ = 0xFF;
  int statusPolls_ = 0;
  int64_t portWrites_ = 0;
  int64_t portWritesAtLastStatus_ = -1;

  uint8_t dacWriteIndex_ = 0;
  int dacComponent_ = 0;
  // The levels written so far, the latest in the low byte: kept in one word,
  // so that the third write reads back what the first two stored whole.
  uint32_t dacLatch_ = 0;

  int64_t busNs_ = 0;
  int64_t hostBootNs_ = 0;
  int64_t nextStepCheckNs_ = 0;
  int64_t nextCheckNs_ = 0;  // the next frame boundary or step check, whichever is first
  int64_t bootLocalUs_ = 0;
  int64_t maskedSinceNs_ = -1;  // -1: the timer runs
  int64_t maskedTotalNs_ = 0;

  FrameRecord drawing_;  // the frame the beam is drawing
  FrameRecord shown_;    // the last complete frame

  Frame lastPresented_{};
  bool presentedOnce_ = false;
  int64_t lastPresentFrame_ = -1;
};

extern Machine machine;

// The raster loop writes the DAC some 900,000 times a second and reads the
// input status a quarter as often: its ports are handled here, where the call
// costs nothing, the others out of line.
inline uint8_t Machine::PortIn(uint16_t port) {
  Advance(kPortReadNs);
  if (port == 0x3DA || port == 0x3BA) return ReadInputStatus();
  return PortInElsewhere(port);
}

inline void Machine::PortOut(uint16_t port, uint8_t value) {
  Advance(kPortWriteNs);
  ++portWrites_;
  if (port == 0x3C9) {
    dacLatch_ = dacLatch_ << 8 | (value & 0x3F);
    if (++dacComponent_ == 3) {
      SetDacRegister(dacWriteIndex_++, dacLatch_ & 0x3F3F3F);
      dacComponent_ = 0;
    }
  } else if (port == 0x3C8) {
    dacWriteIndex_ = value;
    dacComponent_ = 0;
  } else {
    PortOutElsewhere(port, value);
  }
}
