// The one-byte key codes of the key reader. Ordinary keys are their
// character codes; extended keys are mapped to 127..212.
#pragma once

#include <cstdint>

using KeyCode = uint8_t;

constexpr KeyCode kKeyBackspace = 8;
constexpr KeyCode kKeyTab = 9;
constexpr KeyCode kKeyEnter = 13;
constexpr KeyCode kKeyEsc = 27;
constexpr KeyCode kKeySpace = 32;
constexpr KeyCode kKeyF1 = 127;  // F1..F10: 127..136
constexpr KeyCode kKeyF10 = 136;
constexpr KeyCode kKeyAltF1 = 139;  // Alt-F1..Alt-F10: 139..148
constexpr KeyCode kKeyAltF10 = 148;
constexpr KeyCode kKeyAltA = 151;  // Alt-A..Alt-Z: 151..176
constexpr KeyCode kKeyAltC = 153;
constexpr KeyCode kKeyAltZ = 176;
constexpr KeyCode kKeyPgUp = 178;
constexpr KeyCode kKeyPgDn = 179;
constexpr KeyCode kKeyUp = 180;
constexpr KeyCode kKeyDown = 181;
constexpr KeyCode kKeyLeft = 191;
constexpr KeyCode kKeyRight = 192;
constexpr KeyCode kKeyHome = 196;
constexpr KeyCode kKeyEnd = 197;
constexpr KeyCode kKeyIns = 198;
constexpr KeyCode kKeyDel = 199;
constexpr KeyCode kKeyCtrlF1 = 200;  // Ctrl-F1..Ctrl-F10: 200..209
constexpr KeyCode kKeyCtrlF10 = 209;
constexpr KeyCode kKeyShiftTab = 212;
// A key script's pause command: taken only from pendingKeys, never handed on.
constexpr KeyCode kKeyPause = 255;
