// The application generator's own global state. Everything starts at zero;
// the sequence gives barSpeed its start value.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_files.h"

// The closing scroller's text: a row of blanks, the credit, then enough
// blanks for the credit to leave the row.
inline constexpr std::string_view kScrollCredit = "BRINECOVE PRODUCTiONS '94 - CoDeD By: CorVex";
inline constexpr int kScrollLeadBlanks = 75;
inline constexpr int kScrollTrailBlanks = 99;
inline constexpr int kScrollTextLength = kScrollLeadBlanks + int(kScrollCredit.size()) + kScrollTrailBlanks;
static_assert(kScrollTextLength == 218);
inline constexpr std::array<char, kScrollTextLength> scrollText = [] {
  std::array<char, kScrollTextLength> text{};
  text.fill(' ');
  std::copy(kScrollCredit.begin(), kScrollCredit.end(), text.begin() + kScrollLeadBlanks);
  return text;
}();

// Raster bars: the colour table's length.
inline constexpr int kPaletteEntries = 896;

struct GeneratorState {
  int16_t barSpeed = 0;
  TextFile applicationFile;
  // Questionnaire answers.
  std::string answerText;   // every line answer, at most 255 characters
  std::string phoneNumber;  // both phone fields, at most 80 characters
  std::string birthDate;    // at most 80 characters
  // Raster bars: 896 entries of red, green, blue (0..63).
  std::array<std::array<uint8_t, 3>, kPaletteEntries> paletteTable{};
  int16_t barStart = 0;
  int16_t barIndex = 0;
  // Closing scroller.
  uint16_t scrollPos = 0;
  bool scrollDone = false;
};

extern GeneratorState generator;
