#include "platform/hosts/ansi/centred_lines.h"

#include <algorithm>

#include "platform/hosts/ansi/cursor_position.h"

std::string CentredLines(const std::vector<std::string>& lines, int cols, int rows) {
  const int shown = std::min(int(lines.size()), std::max(rows, 0));
  const int top = (rows - shown) / 2;
  std::string bytes;
  for (int i = 0; i < shown; ++i) {
    const std::string line = lines[size_t(i)].substr(0, size_t(std::max(cols, 0)));
    if (line.empty()) continue;
    bytes += CursorTo((cols - int(line.size())) / 2, top + i) + line;
  }
  return bytes;
}
