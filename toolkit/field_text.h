// Fixed-width field texts.
#pragma once

#include <string>
#include <string_view>

// text brought to exactly width characters (blanks appended or cut), with
// every NUL turned into a blank.
std::string PadField(std::string_view text, int width);
// A text of n blanks.
std::string Blanks(int n);
