// The toolkit's shared settings and variables. Each member holds its load
// value here; ToolkitInit gives the others their start values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/dos/dos_program.h"

// A procedure taking one text, held in a setting; none when null.
using TextHook = void (*)(const std::string& text);

struct ToolkitSettings {
  // Termination report.
  bool exitReportArmed = false;
  ExitHandler previousExitHandler = nullptr;
  uint8_t startAttr = 0;
  bool restoreCursorAtExit = true;

  // Display.
  uint8_t* videoBuffer = nullptr;  // first cell of the text page
  bool colourDisplay = false;
  bool egaPresent = false;
  bool blinkEnabled = false;
  uint8_t cursorShape = 0;
  // Mode-control values without the blink bit for text modes 0..3 and the
  // monochrome adapter.
  std::array<uint8_t, 5> modeControlTable = {0x0C, 0x08, 0x0D, 0x09, 0x09};

  // Keys.
  std::string pendingKeys;  // stuffed key codes, at most 255
  uint8_t lastKey = 0;
  uint8_t altHintAttr = 0x4F;
  std::string altHint = "  Alt-F10 for Version Number";
  uint8_t ctrlHintAttr = 0x4F;
  std::string ctrlHint = "  No Control Keys defined";
  TextHook afterKeyHook = nullptr;
  int32_t idleSeconds = 0;

  // Field editor.
  uint8_t fieldAttr = 0;
  uint8_t afterEditAttr = 0;
  bool edgeExitArrows = false;
  std::array<bool, 256> exitKeys{};  // indexed by key code 1..255
  int16_t editStartPos = 0;
  int16_t editEndPos = 0;
  std::string editStartText;
  bool fieldChanged = false;

  // Clock and date.
  int16_t clockCol = 0;
  int16_t clockRow = 0;
  char clockFormat = 0;
  int16_t dateCol = 0;
  int16_t dateRow = 0;
  char dateFormat = 0;
  std::string timeText;  // at most 8 characters
  std::string dateText;  // at most 30 characters
  uint16_t dayOfWeek = 0;

  // Screen saver.
  TextHook saverHook = nullptr;
  int32_t saverHookSeconds = 300;
  std::string programTitle = "   BRINECOVE '94";  // at most 19 characters

  // Version box.
  std::string programVersion = "BCV APP 1.00";  // at most 15 characters
  std::string filerVersion;                     // empty: no filer line
  std::string buildDate;                        // "%%-%%-%%": none
  std::string buildTime;                        // "%%:%%": none

  std::string hexDigits = "0123456789ABCDEF";
};

extern ToolkitSettings toolkit;
