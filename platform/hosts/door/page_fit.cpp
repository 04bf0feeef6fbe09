#include "platform/hosts/door/page_fit.h"

#include <vector>

#include "platform/hosts/ansi/centred_lines.h"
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
  return "\x1b[0m\x1b[2J" + CentredLines(lines, size.columns, size.rows);
}
