#include "toolkit/extended_keys.h"

#include <array>

namespace {

// A run of consecutive scan codes mapped to consecutive key codes.
struct ScanRun {
  uint8_t firstScan, lastScan;
  KeyCode firstCode;
};

constexpr std::array<ScanRun, 14> kScanRuns = {{
    {0x0F, 0x0F, kKeyShiftTab},
    {0x3B, 0x44, kKeyF1},  // F1..F10
    {0x47, 0x47, kKeyHome},
    {0x48, 0x48, kKeyUp},
    {0x49, 0x49, kKeyPgUp},
    {0x4B, 0x4B, kKeyLeft},
    {0x4D, 0x4D, kKeyRight},
    {0x4F, 0x4F, kKeyEnd},
    {0x50, 0x50, kKeyDown},
    {0x51, 0x51, kKeyPgDn},
    {0x52, 0x52, kKeyIns},
    {0x53, 0x53, kKeyDel},
    {0x5E, 0x67, kKeyCtrlF1},  // Ctrl-F1..Ctrl-F10
    {0x68, 0x71, kKeyAltF1},   // Alt-F1..Alt-F10
}};

// Scan codes of the letter keys A..Z; Alt and a letter gives kKeyAltA + its index.
constexpr std::array<uint8_t, 26> kLetterScans = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

constexpr std::array<KeyCode, 256> BuildKeyCodes() {
  std::array<KeyCode, 256> codes{};
  for (int scan = 0; scan < 256; ++scan) codes[scan] = KeyCode(scan);
  for (const ScanRun& run : kScanRuns) {
    for (int scan = run.firstScan; scan <= run.lastScan; ++scan)
      codes[scan] = KeyCode(run.firstCode + scan - run.firstScan);
  }
  for (int letter = 0; letter < 26; ++letter) codes[kLetterScans[letter]] = KeyCode(kKeyAltA + letter);
  return codes;
}

constexpr std::array<KeyCode, 256> kKeyCodeOfScan = BuildKeyCodes();

}  // namespace

void MapExtendedKey(KeyCode& code) { code = kKeyCodeOfScan[code]; }
