// The PC keyboard (US layout) as the BIOS reports it: set-1 scan codes and the
// words that the BIOS keyboard handler stores in the type-ahead buffer.
#pragma once

#include <cstdint>

#include "platform/machine/key_event.h"

// Bits of the BIOS keyboard flag byte at 0040:0017.
enum ShiftFlag : uint8_t {
  kRightShiftFlag = 0x01,
  kLeftShiftFlag = 0x02,
  kCtrlFlag = 0x04,
  kAltFlag = 0x08,
  kScrollLockFlag = 0x10,
  kNumLockFlag = 0x20,
  kCapsLockFlag = 0x40,
};

// Keys that type no character of their own.
enum class PcKey : uint8_t {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  Enter,
  Esc,
  Backspace,
  Tab,
  LeftShift,
  RightShift,
  Ctrl,
  Alt,
  CapsLock,
  NumLock,
  ScrollLock,
};

// Set-1 make codes.
constexpr uint8_t kScanEsc = 0x01;
constexpr uint8_t kScanBackspace = 0x0E;
constexpr uint8_t kScanTab = 0x0F;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanCtrl = 0x1D;
constexpr uint8_t kScanLeftShift = 0x2A;
constexpr uint8_t kScanRightShift = 0x36;
constexpr uint8_t kScanAlt = 0x38;
constexpr uint8_t kScanBreak = 0x46;

// The set-1 make code of a key.
uint8_t ScanCodeOf(PcKey key);

// The make code of the key that types the ASCII character c and whether it
// needs Shift; 0 when no key of the US layout types it.
struct CharKey {
  uint8_t scan = 0;
  bool shifted = false;
};
CharKey KeyForChar(uint8_t c);

// The press of a key with the modifiers in shiftFlags held. The keystroke is
// the one the classic BIOS service reports; combinations that it drops
// (Ctrl-Up, Alt-Left and the like) give a press without a keystroke.
KeyEvent PressOf(PcKey key, uint8_t shiftFlags);

// The press of the key that types character c (code page 437) with the
// modifiers in shiftFlags: Ctrl makes control characters, Alt the Alt codes
// of letters and digits. A character without a key of its own (such as 130)
// arrives as if typed with Alt and the numeric keypad.
KeyEvent PressOfChar(uint8_t c, uint8_t shiftFlags);

// The release of the key with make code scan; shiftFlags after it.
KeyEvent ReleaseOf(uint8_t scan, uint8_t shiftFlags);

// Ctrl-Break.
KeyEvent CtrlBreakPress(uint8_t shiftFlags);
