#include "platform/machine/machine.h"

#include <algorithm>
#include <utility>

Machine machine;

namespace {

// The BIOS timer: 1573040 ticks a day, 18.2065 a second.
constexpr int64_t kTicksPerDay = 0x1800B0;
constexpr int64_t kNsPerDay = 86'400'000'000'000;
// Bus time may fall this far behind real time before whole frames are dropped.
constexpr int64_t kMostBehindNs = 2 * kFrameNs;
// While the program works the ports, the machine looks at real time and the
// keyboard this often in bus time.
constexpr int64_t kStepCheckNs = 2'000'000;

// Mode 3 loads DAC 0..63 with the 64 EGA colours: bits 2,1,0 give red,
// green, blue at 2/3 intensity and bits 5,4,3 add 1/3.
Rgb6 EgaColour(int n) {
  auto level = [n](int high, int low) { return uint8_t(((n >> high) & 1) * 0x2A + ((n >> low) & 1) * 0x15); };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

constexpr std::array<uint8_t, 16> kDefaultAttributePalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                              0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(yoe + era * 400 + (month <= 2));
}

}  // namespace

static bool HasBlinkingCells(const Frame& frame);

void Machine::Boot(Host& host) {
  *this = Machine();
  host_ = &host;
  for (int n = 0; n < 64; ++n) dac[n] = EgaColour(n);
  attributePalette = kDefaultAttributePalette;
  // The screen as DOS leaves it: blanks in light grey on black.
  for (size_t i = 0; i < colourText.size(); i += 2) {
    colourText[i] = monoText[i] = ' ';
    colourText[i + 1] = monoText[i + 1] = 0x07;
  }
  hostBootNs_ = host.NowUs() * 1000;
  bootLocalUs_ = host.LocalTimeUs();
  drawing_.start = shown_.start = dac;
}

uint8_t* Machine::DisplayPage() { return MonochromeDisplay() ? monoText.data() : colourText.data(); }

// ---- Time ----

int64_t Machine::HostNs() { return host_->NowUs() * 1000 - hostBootNs_; }

int64_t Machine::ClockNs() {
  CatchUp();
  return busNs_;
}

// The program's port accesses move the beam. Every few milliseconds of bus
// time the machine meets real time; frames are dropped only at a boundary.
void Machine::MeetFrameOrStep() {
  const bool newFrame = busNs_ / kFrameNs != drawing_.frame;
  if (newFrame) EnterFrame();
  if (newFrame || busNs_ >= nextStepCheckNs_) {
    KeepInStep(newFrame);
  } else {
    PlanNextCheck();
  }
}

// How far the beam is into its frame. A 64-bit division is dear in
// WebAssembly, and the DAC's writes and the status reads ask hundreds of
// thousands of times a second: in the frame being drawn its start tells.
int64_t Machine::InFrameNs() const {
  const int64_t intoFrame = busNs_ - drawing_.frame * kFrameNs;
  return intoFrame >= 0 && intoFrame < kFrameNs ? intoFrame : busNs_ % kFrameNs;
}

// Bus time passes in a wait: the beam runs on through lines the program does
// not write.
void Machine::FlowTo(int64_t busNs) {
  busNs_ = std::max(busNs_, busNs);
  EnterFrame();
}

// The beam has reached a new frame: the frame it leaves is the one shown;
// frames it ran through in a wait show the registers as they stand.
void Machine::EnterFrame() {
  const int64_t frame = busNs_ / kFrameNs;
  if (frame == drawing_.frame) return;
  const bool passedInAWait = frame > drawing_.frame + 1;
  std::swap(shown_, drawing_);
  if (passedInAWait) {
    shown_.start = dac;
    shown_.writes.clear();
  }
  drawing_.frame = frame;
  drawing_.start = dac;
  drawing_.writes.clear();
  PlanNextCheck();
}

// While bus time is ahead of real time by more than the host lets it run,
// sleep until real time reaches it; a host that oversleeps leaves bus time as
// it is, so the beam keeps its place in the frame. At a frame boundary, a
// machine far behind drops whole frames. Then keys, and the frame just drawn.
void Machine::KeepInStep(bool atFrameBoundary) {
  if (busNs_ > HostNs() + host_->MostAheadUs() * 1000)
    host_->WaitUntil(HostDeadlineUs(busNs_), port60Polled_ ? WaitKind::KeyboardPort : WaitKind::Time);
  port60Polled_ = false;
  if (atFrameBoundary) DropFrames();
  TakeKeyEvents();
  PresentIfDue();
  nextStepCheckNs_ = busNs_ + kStepCheckNs;
  PlanNextCheck();
}

// How many whole frames bus time is behind real time, when it is far behind.
int64_t Machine::FramesBehind() {
  const int64_t behind = HostNs() - busNs_;
  return behind < kMostBehindNs ? 0 : behind / kFrameNs;
}

// Just past a frame boundary: the frames the host had no time for are never
// drawn, and the last frame drawn stays the one shown.
void Machine::DropFrames() {
  busNs_ += FramesBehind() * kFrameNs;
  drawing_.frame = busNs_ / kFrameNs;
}

// The program computed for longer than its bus time tells: the beam ran on
// meanwhile, by whole frames so that it keeps its place in the frame.
void Machine::CatchUp() { FlowTo(busNs_ + FramesBehind() * kFrameNs); }

void Machine::Delay(int64_t ms) {
  const int64_t deadline = ClockNs() + ms * 1'000'000;
  for (;;) {
    TakeKeyEvents();
    PresentIfDue();
    if (busNs_ >= deadline) break;
    const int64_t until = NextChangeNs(deadline);
    host_->WaitUntil(HostDeadlineUs(until), WaitKind::Time);
    FlowTo(std::min(HostNs(), until));
  }
  CatchUp();
}

// Local time in nanoseconds since 1970 by the timer: real time less the
// time the timer interrupt was masked.
int64_t Machine::TimerLocalNs() {
  const int64_t now = ClockNs();
  const int64_t masked = maskedTotalNs_ + (maskedSinceNs_ >= 0 ? now - maskedSinceNs_ : 0);
  return bootLocalUs_ * 1000 + now - masked;
}

static int64_t TicksOfDay(int64_t ofDayNs) { return int64_t(__int128(ofDayNs) * kTicksPerDay / kNsPerDay); }

TimeOfDay Machine::ReadTimeOfDay() {
  // A program that spins on the clock waits for the next tick: after a few
  // readings of the same tick the machine blocks until it is due.
  const int64_t before = TimerLocalNs();
  const int64_t beforeDays = FloorDiv(before, kNsPerDay);
  const int64_t tick = beforeDays * kTicksPerDay + TicksOfDay(before - beforeDays * kNsPerDay);
  if (tick != lastTickRead_) {
    lastTickRead_ = tick;
    clockPolls_ = 0;
  } else if (++clockPolls_ >= kIdlePollsBeforeBlock) {
    clockPolls_ = 0;
    Block(WaitKind::Time);
  }
  const int64_t local = TimerLocalNs();
  const int64_t days = FloorDiv(local, kNsPerDay);
  const int64_t centiseconds = TicksOfDay(local - days * kNsPerDay) * 8'640'000 / kTicksPerDay;
  TimeOfDay t{};
  int year, month, day;
  CivilFromDays(days, year, month, day);
  t.year = uint16_t(year);
  t.month = uint16_t(month);
  t.day = uint16_t(day);
  t.dayOfWeek = uint16_t(((days + 4) % 7 + 7) % 7);
  t.hour = uint8_t(centiseconds / 360000);
  t.minute = uint8_t(centiseconds / 6000 % 60);
  t.second = uint8_t(centiseconds / 100 % 60);
  t.hundredths = uint8_t(centiseconds % 100);
  return t;
}

// When the next timer tick is due, the next moment the time of day changes.
int64_t Machine::NextTickNs() {
  const int64_t now = ClockNs();
  if (maskedSinceNs_ >= 0) return now + 1'000'000'000;
  const int64_t local = TimerLocalNs();
  const int64_t ofDay = local - FloorDiv(local, kNsPerDay) * kNsPerDay;
  const int64_t next =
      int64_t((__int128(TicksOfDay(ofDay) + 1) * kNsPerDay + kTicksPerDay - 1) / kTicksPerDay);
  return now + (next - ofDay);
}

// ---- Ports ----

uint8_t Machine::PortInElsewhere(uint16_t port) {
  switch (port) {
    case 0x21:
      return picMask;
    case 0x60:
      port60Polled_ = true;
      lastPort60ReadNs_ = busNs_;
      return port60;
    case 0x3C8:
      return dacWriteIndex_;
    default:
      return 0xFF;
  }
}

void Machine::PortOutElsewhere(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x21: {
      // Bus time may lag real time since the last wait: take the true moment.
      const int64_t now = ClockNs();
      if ((value & 1) && maskedSinceNs_ < 0) maskedSinceNs_ = now;
      if (!(value & 1) && maskedSinceNs_ >= 0) {
        maskedTotalNs_ += now - maskedSinceNs_;
        maskedSinceNs_ = -1;
      }
      picMask = value;
      break;
    }
    case 0x3D8:
      colourModeControl = value;
      if (!hasEga && !MonochromeDisplay()) blinkEnabled = value & 0x20;
      break;
    case 0x3B8:
      monoModeControl = value;
      if (!hasEga && MonochromeDisplay()) blinkEnabled = value & 0x20;
      break;
    default:
      break;
  }
}

// Input status at a point of the frame: bit 3 in vertical retrace, bit 0
// while no visible line is drawn.
static uint8_t InputStatusAt(int64_t inFrameNs) {
  const int line = int32_t(inFrameNs) / int32_t(kScanLineNs);
  const bool retrace = line >= kRetraceFirstLine && line < kRetraceFirstLine + kRetraceLines;
  return uint8_t((retrace ? 0x08 : 0x00) | (line >= kVisibleScanLines ? 0x01 : 0x00));
}

// The next moment after busNs at which the input status changes: the first
// line not shown, the retrace's first line, the line after it, the next frame.
static int64_t NextInputStatusChangeNs(int64_t busNs) {
  const int64_t frameStart = busNs / kFrameNs * kFrameNs;
  for (const int line : {kVisibleScanLines, kRetraceFirstLine, kRetraceFirstLine + kRetraceLines}) {
    if (frameStart + line * kScanLineNs > busNs) return frameStart + line * kScanLineNs;
  }
  return frameStart + kFrameNs;
}

// A program that reads the same status again and again, and writes nothing
// in between, waits for the status to change: after a few such reads the read
// ends at the moment it does. A loop that writes between its reads keeps its
// own pace, whatever it writes: it computes something with each pass. Such a
// loop meets the retrace at the same point of every frame, so that one that
// draws the same colours draws the same frame each time.
uint8_t Machine::ReadInputStatus() {
  uint8_t status = InputStatusAt(InFrameNs());
  const bool idle = status == lastStatus_ && portWrites_ == portWritesAtLastStatus_;
  statusPolls_ = idle ? statusPolls_ + 1 : 0;
  if (statusPolls_ >= kIdleStatusReadsBeforeBlock) {
    Advance(NextInputStatusChangeNs(busNs_) - busNs_);
    status = InputStatusAt(InFrameNs());
    statusPolls_ = 0;
  } else if ((status & 0x08) && !(lastStatus_ & 0x08)) {
    const int64_t intoRetrace = InFrameNs() - kRetraceFirstLine * kScanLineNs;
    if (intoRetrace < kRetraceMeetNs) Advance(kRetraceMeetNs - intoRetrace);
  }
  lastStatus_ = status;
  portWritesAtLastStatus_ = portWrites_;
  return status;
}

// A write takes effect at the beam's position after its blue byte.
void Machine::SetDacRegister(uint8_t index, uint32_t rgb) {
  const Rgb6 value{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
  const auto inFrame = int32_t(InFrameNs());
  const auto line = inFrame / int32_t(kScanLineNs);
  const auto inLine = inFrame - line * int32_t(kScanLineNs);
  drawing_.writes.push_back({uint16_t(line), uint16_t(inLine * kDotsPerLine / int32_t(kScanLineNs)), index, value});
  dac[index] = value;
}

// ---- Video BIOS ----

void Machine::VideoSetCursorType(uint8_t startLine, uint8_t endLine) {
  cursorStart = startLine;
  cursorEnd = endLine;
}

uint16_t Machine::VideoEgaInformation(uint8_t bl, uint16_t cx) {
  if (hasEga && bl == 0x10) return 0x0009;  // feature bits 0, switch setting 9
  return cx;
}

void Machine::VideoSetBlink(uint8_t bl) {
  if (hasEga) blinkEnabled = bl != 0;
}

// ---- Keyboard ----

// Events that arrive together still reach port 60h one at a time, as the
// keyboard controller sends them: each take passes on at most one code. While
// a program polls the port, each code stays there for a while, so that it sees
// a press even when the terminal sent the release with it.
void Machine::TakeKeyEvents() {
  while (std::optional<KeyEvent> event = host_->PollKey()) {
    if (arrivals_.size() >= kArrivalLimit) {
      Deliver(arrivals_.front());
      arrivals_.pop_front();
    }
    arrivals_.push_back(*event);
  }
  const int64_t now = busNs_;
  const bool portWatched = now - lastPort60ReadNs_ < kPortWatchNs;
  bool portChanged = false;
  while (!arrivals_.empty()) {
    if (arrivals_.front().scan != 0) {
      if (portChanged || (portWatched && now - lastPortChangeNs_ < kPortHoldNs)) break;
      portChanged = true;
      lastPortChangeNs_ = now;
    }
    Deliver(arrivals_.front());
    arrivals_.pop_front();
  }
  RefillTypeAhead();
}

// The latest moment to wait until: soon while events wait to be passed on.
int64_t Machine::WaitLimit(int64_t deadlineNs) {
  return arrivals_.empty() ? deadlineNs : std::min(deadlineNs, busNs_ + kArrivalSpacingNs);
}

// The keyboard interrupt: the controller's port, the flag byte, Ctrl-Break
// and the keystroke.
void Machine::Deliver(const KeyEvent& event) {
  if (event.scan != 0) port60 = uint8_t(event.release ? event.scan | 0x80 : event.scan);
  keyboardFlags = uint8_t((keyboardFlags & 0xF0) | (event.shiftFlags & 0x0F));
  if (event.lockFlags) keyboardFlags = uint8_t((keyboardFlags & 0x8F) | (*event.lockFlags & 0x70));
  if (event.keystroke) {
    RefillTypeAhead();
    if (keystrokeQueue_.size() < kKeystrokeQueueLimit) {
      keystrokeQueue_.push_back(*event.keystroke);
    } else if (busNs_ - lastDropBeepNs_ >= kDropBeepSpacingNs) {
      host_->Beep();
      lastDropBeepNs_ = busNs_;
    }
  }
  if (event.ctrlBreak && ctrlBreakHandler) ctrlBreakHandler();
}

void Machine::RefillTypeAhead() {
  while ((typeAheadTail_ + 1) % kTypeAheadSlots != typeAheadHead_ && !keystrokeQueue_.empty()) {
    typeAhead_[typeAheadTail_] = keystrokeQueue_.front();
    keystrokeQueue_.pop_front();
    typeAheadTail_ = (typeAheadTail_ + 1) % kTypeAheadSlots;
  }
}

bool Machine::KeystrokeWaiting() {
  TakeKeyEvents();
  if (!TypeAheadEmpty()) {
    idlePolls_ = 0;
    return true;
  }
  IdlePoll(WaitKind::Input);
  return !TypeAheadEmpty();
}

uint16_t Machine::ReadKeystroke() {
  while (!KeystrokeWaiting()) {
  }
  const uint16_t word = typeAhead_[typeAheadHead_];
  typeAheadHead_ = (typeAheadHead_ + 1) % kTypeAheadSlots;
  RefillTypeAhead();
  idlePolls_ = 0;
  return word;
}

void Machine::FlushKeystrokes() {
  TakeKeyEvents();
  typeAheadHead_ = typeAheadTail_ = 0;
  keystrokeQueue_.clear();
  arrivals_.clear();
}

// A poll that found nothing. The first shows the screen at once (the program
// now waits for the user); after a few in a row the machine blocks until
// input arrives or something is due.
void Machine::IdlePoll(WaitKind kind) {
  if (idlePolls_ == 0) {
    PresentNow();
  } else {
    PresentIfDue();
  }
  if (++idlePolls_ >= kIdlePollsBeforeBlock) {
    Block(kind);
    idlePolls_ = 1;
  }
}

// Shows what is pending, then sleeps until something can change: a key, the
// next timer tick, the next frame.
void Machine::Block(WaitKind kind) {
  PresentIfDue();
  const int64_t until = NextChangeNs(NextTickNs());
  host_->WaitUntil(HostDeadlineUs(until), kind);
  FlowTo(std::min(HostNs(), until));
  TakeKeyEvents();
}

// The first moment after now, and no later than deadlineNs, at which the
// picture may change: a frame to present, a frame boundary while the colours
// change within frames, a blink phase, a key event to pass on.
int64_t Machine::NextChangeNs(int64_t deadlineNs) {
  int64_t next = deadlineNs;
  const Frame frame = CurrentFrame();
  if (frame != lastPresented_) next = std::min(next, NextPresentNs());
  if (!drawing_.writes.empty() || !shown_.writes.empty())
    next = std::min(next, (busNs_ / kFrameNs + 1) * kFrameNs);
  if (frame.blinkEnabled && HasBlinkingCells(frame)) {
    const int64_t phaseNs = kFrameNs * kFramesPerBlinkPhase;
    next = std::min(next, (busNs_ / phaseNs + 1) * phaseNs);
  }
  return WaitLimit(std::max(next, busNs_ + 1));
}

// ---- Frames ----

static bool HasBlinkingCells(const Frame& frame) {
  for (int i = 1; i < kPageBytes; i += 2) {
    if (frame.cells[i] & 0x80) return true;
  }
  return false;
}

bool Machine::BlinkPhaseOn(int64_t atNs) const { return (atNs / kFrameNs / kFramesPerBlinkPhase) % 2 == 0; }

// Colour 0 of each visible scan line: its mean over the line's shown dots,
// from the registers at the frame's start and the writes made as it was drawn.
static std::array<Rgb6, kVisibleScanLines> Colour0Lines(const std::array<Rgb6, 256>& start,
                                                        const std::vector<DacWrite>& writes, uint8_t reg) {
  std::array<Rgb6, kVisibleScanLines> lines{};
  Rgb6 colour = start[reg];
  size_t next = 0;
  for (int line = 0; line < kVisibleScanLines; ++line) {
    int sum[3] = {0, 0, 0};
    int from = 0;
    auto add = [&](int to) {
      sum[0] += colour.r * (to - from);
      sum[1] += colour.g * (to - from);
      sum[2] += colour.b * (to - from);
      from = to;
    };
    for (; next < writes.size() && writes[next].line <= line; ++next) {
      if (writes[next].index != reg) continue;
      if (writes[next].line == line) add(std::min<int>(writes[next].dot, kVisibleDots));
      colour = writes[next].value;
    }
    add(kVisibleDots);
    auto mean = [](int total) { return uint8_t((total + kVisibleDots / 2) / kVisibleDots); };
    lines[size_t(line)] = {mean(sum[0]), mean(sum[1]), mean(sum[2])};
  }
  return lines;
}

Frame Machine::CurrentFrame() {
  Frame frame;
  const uint8_t* page = DisplayPage();
  std::copy(page, page + kPageBytes, frame.cells.begin());
  frame.cursorCol = cursorCol;
  frame.cursorRow = cursorRow;
  frame.cursorStart = cursorStart;
  frame.cursorEnd = cursorEnd;
  for (int i = 0; i < 16; ++i) frame.palette[i] = dac[attributePalette[i]];
  frame.attributePalette = attributePalette;
  frame.dacAtStart = shown_.start;
  frame.dacWrites = shown_.writes;
  frame.colour0Lines = Colour0Lines(shown_.start, shown_.writes, attributePalette[0]);
  frame.blinkEnabled = blinkEnabled;
  frame.monochrome = MonochromeDisplay();
  // Without a blinking cell the phase shows nothing: keep it fixed, so that
  // an idle screen gives no new frames.
  frame.blinkOn = !(blinkEnabled && HasBlinkingCells(frame)) || BlinkPhaseOn(busNs_);
  return frame;
}

void Machine::PresentIfDue() {
  if (busNs_ >= NextPresentNs()) PresentNow();
}

void Machine::PresentNow() {
  Frame frame = CurrentFrame();
  // An unchanged screen is not presented again and leaves this frame free
  // for a change that follows at once.
  if (presentedOnce_ && frame == lastPresented_) return;
  lastPresentFrame_ = busNs_ / kFrameNs;
  host_->Present(frame);
  lastPresented_ = std::move(frame);
  presentedOnce_ = true;
}
