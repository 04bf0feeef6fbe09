#include "platform/machine/pc_keyboard.h"

#include <array>

namespace {

struct SpecialKeyCodes {
  uint8_t scan;
  // BIOS words with no modifier, Shift, Ctrl, Alt; 0 = no keystroke.
  uint16_t plain, shift, ctrl, alt;
};

// Indexed by PcKey.
constexpr std::array<SpecialKeyCodes, 31> kSpecialKeys = {{
    {0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x40, 0x4000, 0x5900, 0x6300, 0x6D00},
    {0x41, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x42, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x43, 0x4300, 0x5C00, 0x6600, 0x7000},
    {0x44, 0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x48, 0x4800, 0x4800, 0x0000, 0x0000},  // Up
    {0x50, 0x5000, 0x5000, 0x0000, 0x0000},  // Down
    {0x4B, 0x4B00, 0x4B00, 0x7300, 0x0000},  // Left
    {0x4D, 0x4D00, 0x4D00, 0x7400, 0x0000},  // Right
    {0x47, 0x4700, 0x4700, 0x7700, 0x0000},  // Home
    {0x4F, 0x4F00, 0x4F00, 0x7500, 0x0000},  // End
    {0x49, 0x4900, 0x4900, 0x8400, 0x0000},  // PgUp
    {0x51, 0x5100, 0x5100, 0x7600, 0x0000},  // PgDn
    {0x52, 0x5200, 0x5200, 0x0000, 0x0000},  // Ins
    {0x53, 0x5300, 0x5300, 0x0000, 0x0000},  // Del
    {0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x0000},  // Enter
    {0x01, 0x011B, 0x011B, 0x011B, 0x0000},  // Esc
    {0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0000},  // Backspace
    {0x0F, 0x0F09, 0x0F00, 0x0000, 0x0000},  // Tab
    {0x2A, 0, 0, 0, 0},                      // left Shift
    {0x36, 0, 0, 0, 0},                      // right Shift
    {0x1D, 0, 0, 0, 0},                      // Ctrl
    {0x38, 0, 0, 0, 0},                      // Alt
    {0x3A, 0, 0, 0, 0},                      // Caps Lock
    {0x45, 0, 0, 0, 0},                      // Num Lock
    {0x46, 0, 0, 0, 0},                      // Scroll Lock
}};

// Make code and Shift need of each ASCII character 32..126.
constexpr std::array<CharKey, 95> kCharKeys = {{
    {0x39, false}, {0x02, true},  {0x28, true},  {0x04, true},   // space ! " #
    {0x05, true},  {0x06, true},  {0x08, true},  {0x28, false},  // $ % & '
    {0x0A, true},  {0x0B, true},  {0x09, true},  {0x0D, true},   // ( ) * +
    {0x33, false}, {0x0C, false}, {0x34, false}, {0x35, false},  // , - . /
    {0x0B, false}, {0x02, false}, {0x03, false}, {0x04, false},  // 0 1 2 3
    {0x05, false}, {0x06, false}, {0x07, false}, {0x08, false},  // 4 5 6 7
    {0x09, false}, {0x0A, false}, {0x27, true},  {0x27, false},  // 8 9 : ;
    {0x33, true},  {0x0D, false}, {0x34, true},  {0x35, true},   // < = > ?
    {0x03, true},  {0x1E, true},  {0x30, true},  {0x2E, true},   // @ A B C
    {0x20, true},  {0x12, true},  {0x21, true},  {0x22, true},   // D E F G
    {0x23, true},  {0x17, true},  {0x24, true},  {0x25, true},   // H I J K
    {0x26, true},  {0x32, true},  {0x31, true},  {0x18, true},   // L M N O
    {0x19, true},  {0x10, true},  {0x13, true},  {0x1F, true},   // P Q R S
    {0x14, true},  {0x16, true},  {0x2F, true},  {0x11, true},   // T U V W
    {0x2D, true},  {0x15, true},  {0x2C, true},  {0x1A, false},  // X Y Z [
    {0x2B, false}, {0x1B, false}, {0x07, true},  {0x0C, true},   // \ ] ^ _
    {0x29, false}, {0x1E, false}, {0x30, false}, {0x2E, false},  // ` a b c
    {0x20, false}, {0x12, false}, {0x21, false}, {0x22, false},  // d e f g
    {0x23, false}, {0x17, false}, {0x24, false}, {0x25, false},  // h i j k
    {0x26, false}, {0x32, false}, {0x31, false}, {0x18, false},  // l m n o
    {0x19, false}, {0x10, false}, {0x13, false}, {0x1F, false},  // p q r s
    {0x14, false}, {0x16, false}, {0x2F, false}, {0x11, false},  // t u v w
    {0x2D, false}, {0x15, false}, {0x2C, false}, {0x1A, true},   // x y z {
    {0x2B, true},  {0x1B, true},  {0x29, true},                  // | } ~
}};

// The BIOS words of Ctrl with a character key, where the BIOS gives one.
uint16_t CtrlKeystroke(uint8_t c, uint8_t scan) {
  if (c >= 'a' && c <= 'z') return uint16_t(scan << 8 | (c - 'a' + 1));
  if (c >= 'A' && c <= 'Z') return uint16_t(scan << 8 | (c - 'A' + 1));
  switch (c) {
    case '[':
      return 0x1A1B;
    case '\\':
      return 0x2B1C;
    case ']':
      return 0x1B1D;
    case '2':
    case '@':
      return 0x0300;
    case '6':
    case '^':
      return 0x071E;
    case '-':
    case '_':
      return 0x0C1F;
    case ' ':
      return 0x3920;
    default:
      return 0;
  }
}

// The BIOS words of Alt with a character key: letters, digits, - and =.
uint16_t AltKeystroke(uint8_t c, uint8_t scan) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return uint16_t(scan << 8);
  if (c >= '1' && c <= '9') return uint16_t((0x78 + c - '1') << 8);
  switch (c) {
    case '0':
      return 0x8100;
    case '-':
      return 0x8200;
    case '=':
      return 0x8300;
    case ' ':
      return 0x3920;
    default:
      return 0;
  }
}

KeyEvent Press(uint8_t scan, uint16_t keystroke, uint8_t shiftFlags) {
  KeyEvent event;
  event.scan = scan;
  if (keystroke != 0) event.keystroke = keystroke;
  event.shiftFlags = shiftFlags;
  return event;
}

}  // namespace

uint8_t ScanCodeOf(PcKey key) { return kSpecialKeys[static_cast<size_t>(key)].scan; }

CharKey KeyForChar(uint8_t c) {
  if (c < 32 || c > 126) return {};
  return kCharKeys[c - 32];
}

KeyEvent PressOf(PcKey key, uint8_t shiftFlags) {
  const SpecialKeyCodes& codes = kSpecialKeys[static_cast<size_t>(key)];
  uint16_t keystroke = codes.plain;
  if (shiftFlags & kAltFlag) {
    keystroke = codes.alt;
  } else if (shiftFlags & kCtrlFlag) {
    keystroke = codes.ctrl;
  } else if (shiftFlags & (kLeftShiftFlag | kRightShiftFlag)) {
    keystroke = codes.shift;
  }
  return Press(codes.scan, keystroke, shiftFlags);
}

KeyEvent PressOfChar(uint8_t c, uint8_t shiftFlags) {
  const CharKey key = KeyForChar(c);
  if (key.scan == 0) {
    // Typed as Alt and the numeric keypad: the BIOS word holds no scan code.
    return Press(kScanAlt, c == 0 ? 0 : uint16_t(c), shiftFlags);
  }
  uint16_t keystroke = uint16_t(key.scan << 8 | c);
  if (shiftFlags & kAltFlag) {
    keystroke = AltKeystroke(c, key.scan);
  } else if (shiftFlags & kCtrlFlag) {
    keystroke = CtrlKeystroke(c, key.scan);
  }
  return Press(key.scan, keystroke, shiftFlags);
}

KeyEvent ReleaseOf(uint8_t scan, uint8_t shiftFlags) {
  KeyEvent event;
  event.release = true;
  event.scan = scan;
  event.shiftFlags = shiftFlags;
  return event;
}

KeyEvent CtrlBreakPress(uint8_t shiftFlags) {
  KeyEvent event;
  event.scan = kScanBreak;
  event.keystroke = 0x0000;
  event.ctrlBreak = true;
  event.shiftFlags = shiftFlags;
  return event;
}
