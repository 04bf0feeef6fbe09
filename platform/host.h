// The host: what the virtual PC needs of the machine it runs on. It supplies
// time, delivers key events and presents frames. The terminal host serves a
// person at a terminal; the headless host serves tests with a virtual clock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

// One change at the PC keyboard, as the keyboard controller and the BIOS see it.
struct KeyEvent {
  bool release = false;  // a release: port 60h shows scan | 80h
  uint8_t scan = 0;      // set-1 make code shown at port 60h; 0 leaves the port alone
  // The word the BIOS keyboard handler puts into the type-ahead buffer
  // (scan code << 8 | character); none for lone modifiers and releases.
  std::optional<uint16_t> keystroke;
  bool ctrlBreak = false;  // Ctrl-Break: raises the break interrupt
  uint8_t shiftFlags = 0;  // BIOS flag byte bits 0..3 after this event
};

struct Rgb6 {  // one VGA colour register: three 6-bit levels
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kPageBytes = kTextColumns * kTextRows * 2;
constexpr int kVisibleScanLines = 400;

// What the display shows at one moment.
struct Frame {
  std::array<uint8_t, kPageBytes> cells{};  // character, attribute, ...
  uint8_t cursorCol = 0;                    // 0-based
  uint8_t cursorRow = 0;
  uint8_t cursorStart = 6;  // scan lines; bit 5 of the start hides the cursor
  uint8_t cursorEnd = 7;
  std::array<Rgb6, 16> palette{};  // the colour each attribute colour shows in
  // The colour of attribute colour 0 on each scan line of the frame: it
  // differs from palette[0] only while a program rewrites DAC 0 mid-frame.
  std::array<Rgb6, kVisibleScanLines> colour0Lines{};
  bool blinkEnabled = true;  // attribute bit 7 blinks (else: bright background)
  bool blinkOn = true;       // blink phase: blinking cells show their character
  bool monochrome = false;
  friend bool operator==(const Frame&, const Frame&) = default;
};

enum class WaitKind {
  Time,           // a delay: nothing to do until the deadline
  Input,          // the program polls the keyboard buffer and finds nothing
  KeyboardPort,   // the program polls the keyboard controller's port
};

class Host {
 public:
  virtual ~Host() = default;
  // Monotonic time in microseconds.
  virtual int64_t NowUs() = 0;
  // Local civil time, in microseconds since 1970-01-01 00:00 local time.
  virtual int64_t LocalTimeUs() = 0;
  // Blocks until the deadline, or earlier when input may have arrived.
  virtual void WaitUntil(int64_t deadlineUs, WaitKind kind) = 0;
  // The next key event that is due, if any.
  virtual std::optional<KeyEvent> PollKey() = 0;
  // Shows a frame; the host draws only what changed.
  virtual void Present(const Frame& frame) = 0;
  virtual void Beep() = 0;
};
