// The application generator's own global state. Everything starts at zero;
// the sequence gives barSpeed its start value.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/dos_files.h"

struct GeneratorState {
  int16_t barSpeed = 0;
  TextFile applicationFile;
  // Questionnaire answers.
  std::string answerText;   // every line answer, at most 255 characters
  std::string phoneNumber;  // both phone fields, at most 80 characters
  std::string birthDate;    // at most 80 characters
  // Raster bars: 896 entries of red, green, blue (0..63).
  std::array<std::array<uint8_t, 3>, 896> paletteTable{};
  int16_t barStart = 0;
  int16_t barIndex = 0;
  // Closing scroller.
  uint16_t scrollPos = 0;
  bool scrollDone = false;
};

extern GeneratorState generator;
