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

#include "platform/cp437.h"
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

// The sixteen text colours of the VGA's default palette, 8 bits a component.
constexpr std::array<std::array<int, 3>, 16> kRgb = {{{0, 0, 0},
                                                      {0, 0, 170},
                                                      {0, 170, 0},
                                                      {0, 170, 170},
                                                      {170, 0, 0},
                                                      {170, 0, 170},
                                                      {170, 85, 0},
                                                      {170, 170, 170},
                                                      {85, 85, 85},
                                                      {85, 85, 255},
                                                      {85, 255, 85},
                                                      {85, 255, 255},
                                                      {255, 85, 85},
                                                      {255, 85, 255},
                                                      {255, 255, 85},
                                                      {255, 255, 255}}};

using Page = std::array<uint8_t, kPageBytes>;

Page Painted(const NamedImage& named, uint8_t fill) {
  Page page;
  page.fill(fill);
  UncrunchScreen(page, std::span<const uint8_t>(named.image->bytes, named.image->length),
                 CellOffset(1, named.row), named.image->length);
  return page;
}

std::string Utf8(uint8_t character) {
  const char32_t u = Cp437ToUnicode(character);
  std::string out;
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

// Sends a colour only where it changes.
void Show(const NamedImage& named) {
  const Page page = Painted(named, 0x00);
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    int shown = -1;
    for (int col = 1; col <= kTextColumns; ++col) {
      const uint8_t character = page[CellOffset(col, row)];
      const uint8_t attribute = page[CellOffset(col, row) + 1];
      if (attribute != shown) {
        const auto& fg = kRgb[attribute & 0x0F];
        const auto& bg = kRgb[(attribute >> 4) & 0x07];
        char colours[64];
        std::snprintf(colours, sizeof colours, "\x1b[38;2;%d;%d;%d;48;2;%d;%d;%dm", fg[0], fg[1], fg[2],
                      bg[0], bg[1], bg[2]);
        line += colours;
        shown = attribute;
      }
      line += Utf8(character);
    }
    std::printf("%s\x1b[0m\n", line.c_str());
  }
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
