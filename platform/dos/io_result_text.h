// The I/O result codes of the file services in words, for a line that names
// what went wrong.
#pragma once

#include <cstdint>
#include <string_view>

// "disk full" for 101, and so on; "I/O error" for a code not in the table.
std::string_view IoResultText(uint16_t code);
