// Shows a stored screen in the terminal in its colours, or prints it as a
// text dump of characters and attributes:
//   show_screen title|logo|form1|form2|readthis|credit [--dump]
// The credit is drawn at row 25, as the intro's first frame has it; the
// others at row 1.
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/hosts/headless/headless_host.h"
#include "platform/hosts/ansi/terminal_renderer.h"
#include "platform/machine/cp437.h"
#include "platform/machine/machine.h"
#include "screens/stored_screens.h"
#include "screens/uncrunch.h"

namespace {

struct NamedImage {
  std::string_view name;
  const CrunchedImage* image;
  int row;
};

const std::array<NamedImage, 6> kImages = {{
    {"title", &titleImage, 1},
    {"logo", &logoImage, 1},
    {"form1", &formPage1Image, 1},
    {"form2", &formPage2Image, 1},
    {"readthis", &readThisImage, 1},
    {"credit", &creditImage, 25},
}};

using Page = std::array<uint8_t, kPageBytes>;

Page Painted(const NamedImage& named, uint8_t fill) {
  Page page;
  page.fill(fill);
  UncrunchScreen(page, std::span<const uint8_t>(named.image->bytes, named.image->length),
                 CellOffset(1, named.row), named.image->length);
  return page;
}

std::string Utf8(uint8_t character) {
  std::string out;
  AppendUtf8(out, Cp437ToUnicode(character));
  return out;
}

// Draws the page as the terminal host would: the machine's default colours
// through the renderer, from the top of the screen.
void Show(const NamedImage& named) {
  HeadlessHost host;
  machine.Boot(host);
  Frame frame = machine.CurrentFrame();
  frame.cells = Painted(named, 0x00);
  frame.cursorStart = 0x20;  // hidden
  TerminalRenderer renderer(TerminalCapabilities{});
  const std::string bytes = "\x1b[H\x1b[2J" + renderer.Render(frame) + "\x1b[0m\x1b[26;1H\x1b[?25h";
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// A cell counts as written when two paintings onto different fills agree on it.
void Dump(const NamedImage& named) {
  const Page low = Painted(named, 0x00);
  const Page high = Painted(named, 0xFF);
  auto written = [&](int col, int row) {
    const int at = CellOffset(col, row);
    return low[at] == high[at] && low[at + 1] == high[at + 1];
  };
  std::printf("%s: %u bytes, drawn at row %d\n", std::string(named.name).c_str(), named.image->length,
              named.row);
  for (int row = 1; row <= kTextRows; ++row) {
    int width = kTextColumns;
    while (width > 0 && !written(width, row)) --width;
    if (width == 0) {
      std::printf("%2d\n", row);
      continue;
    }
    std::string text, attributes;
    for (int col = 1; col <= width; ++col) {
      text += written(col, row) ? Utf8(low[CellOffset(col, row)]) : std::string("\xC2\xB7");
    }
    // Attributes as runs: first-last column, then the attribute in hex.
    for (int first = 1; first <= width;) {
      const bool isWritten = written(first, row);
      const uint8_t attribute = low[CellOffset(first, row) + 1];
      int last = first;
      while (last < width && written(last + 1, row) == isWritten &&
             (!isWritten || low[CellOffset(last + 1, row) + 1] == attribute))
        ++last;
      char run[32];
      if (!isWritten)
        std::snprintf(run, sizeof run, " %d-%d unwritten", first, last);
      else if (first == last)
        std::snprintf(run, sizeof run, " %d:%02Xh", first, attribute);
      else
        std::snprintf(run, sizeof run, " %d-%d:%02Xh", first, last, attribute);
      attributes += run;
      first = last + 1;
    }
    std::printf("%2d |%s|\n  %s\n", row, text.c_str(), attributes.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view name = argc > 1 ? argv[1] : "";
  const bool dump = argc > 2 && std::string_view(argv[2]) == "--dump";
  for (const NamedImage& named : kImages) {
    if (named.name != name) continue;
    dump ? Dump(named) : Show(named);
    return 0;
  }
  std::fprintf(stderr, "usage: show_screen title|logo|form1|form2|readthis|credit [--dump]\n");
  return 2;
}
