// One change at the PC keyboard, as the hosts deliver it to the machine.
#pragma once

#include <cstdint>
#include <optional>

struct KeyEvent {
  bool release = false;  // a release: port 60h shows scan | 80h
  uint8_t scan = 0;      // set-1 make code shown at port 60h; 0 leaves the port alone
  // The word the BIOS keyboard handler puts into the type-ahead buffer
  // (scan code << 8 | character); none for lone modifiers and releases.
  std::optional<uint16_t> keystroke;
  bool ctrlBreak = false;  // Ctrl-Break: raises the break interrupt
  uint8_t shiftFlags = 0;  // BIOS flag byte bits 0..3 after this event
  // Bits 4..6 of the flag byte (Scroll, Num, Caps Lock on) where the host
  // knows the state of the locks; none leaves them as they were.
  std::optional<uint8_t> lockFlags;
};
