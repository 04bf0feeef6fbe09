// The escape sequence that moves a terminal's cursor (CUP).
#pragma once

#include <string>

// 0-based column and row.
inline std::string CursorTo(int col, int row) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}
