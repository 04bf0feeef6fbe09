// Numbers read from texts such as a key script's pause command.
#pragma once

#include <cstdint>
#include <string_view>

// The signed whole number in text: blanks are ignored, a "." and what
// follows it is dropped, a leading "-" makes it negative, other non-digits
// are skipped; 0 for a text of ten or more characters above "2147483648".
int32_t ParseLongInt(std::string_view text);
