#include "platform/hosts/door/page_fit.h"

#include <algorithm>
#include <vector>

#include "platform/hosts/ansi/cursor_position.h"
#include "platform/machine/frame.h"

bool PageFits(WindowSize size) { return size.columns >= kTextColumns && size.rows >= kTextRows; }

// Short lines, centred: they fit a terminal of 40 columns whole, a narrower
// one cut.
std::string PageFitNotice(WindowSize size, std::string_view then) {
  const std::vector<std::string> lines = {
      "This door draws " + std::to_string(kTextColumns) + " columns by " + std::to_string(kTextRows) + " rows;",
      "your terminal shows " + std::to_string(size.columns) + " by " + std::to_string(size.rows) + ".",
      "",
      "In SyncTERM: the 80x25 screen mode",
      "without the status line.",
      "Elsewhere: a window of 80x25.",
      "",
      std::string(then),
  };
  std::string bytes = "\x1b[0m\x1b[2J";
  const int shown = std::min(int(lines.size()), size.rows);
  const int top = (size.rows - shown) / 2;
  for (int i = 0; i < shown; ++i) {
    const std::string line = lines[size_t(i)].substr(0, size_t(size.columns));
    if (line.empty()) continue;
    bytes += CursorTo((size.columns - int(line.size())) / 2, top + i) + line;
  }
  return bytes;
}
