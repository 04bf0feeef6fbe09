#include "platform/hosts/terminal/images/sixel_image.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kBandRows = 6;
constexpr char kNoDots = '?';  // a sixel with none of its six dots set
constexpr int kShortestRepeat = 4;  // "!4x" is shorter than "xxxx"

// Percent of a component (0..255), as the colour introducer takes it.
int Percent(uint32_t component) { return int((component * 100 + 127) / 255); }

// One colour's line of a band: its sixels from the left, run-length coded.
class ColourLine {
 public:
  void Put(int x, char sixel) {
    if (nextX_ < x) Append(kNoDots, x - nextX_);
    Append(sixel, 1);
    nextX_ = x + 1;
  }
  bool empty() const { return nextX_ == 0; }
  // The line's bytes; the line is empty again.
  std::string Take() {
    Flush();
    nextX_ = 0;
    return std::exchange(out_, std::string());
  }

 private:
  void Append(char sixel, int count) {
    if (sixel != run_) {
      Flush();
      run_ = sixel;
    }
    runLength_ += count;
  }
  void Flush() {
    if (runLength_ >= kShortestRepeat) {
      out_ += '!' + std::to_string(runLength_) + run_;
    } else {
      out_.append(size_t(runLength_), run_);
    }
    runLength_ = 0;
    run_ = 0;
  }

  std::string out_;
  int nextX_ = 0;
  char run_ = 0;
  int runLength_ = 0;
};

void DefineColours(const std::vector<uint8_t>& registers, const SixelPalette& palette, std::string& out) {
  std::array<bool, 256> used{};
  for (const uint8_t index : registers) used[index] = true;
  for (int i = 0; i < 256; ++i) {
    if (!used[size_t(i)]) continue;
    const uint32_t rgb = palette.Colour(i);
    out += '#' + std::to_string(i) + ";2;" + std::to_string(Percent(rgb >> 16)) + ';' +
           std::to_string(Percent((rgb >> 8) & 0xFF)) + ';' + std::to_string(Percent(rgb & 0xFF));
  }
}

// The band of rows firstRow.. (six or what is left), colour by colour in
// the order they first appear.
void DrawBand(const std::vector<uint8_t>& registers, int width, int height, int firstRow,
              std::array<ColourLine, 256>& lines, std::string& out) {
  std::vector<uint8_t> order;
  const int rows = std::min(kBandRows, height - firstRow);
  for (int x = 0; x < width; ++x) {
    std::array<uint8_t, kBandRows> colours{};
    std::array<int, kBandRows> bits{};
    int count = 0;
    for (int k = 0; k < rows; ++k) {
      const uint8_t colour = registers[size_t((firstRow + k) * width + x)];
      int at = 0;
      while (at < count && colours[size_t(at)] != colour) ++at;
      if (at == count) {
        colours[size_t(count)] = colour;
        bits[size_t(count++)] = 0;
      }
      bits[size_t(at)] |= 1 << k;
    }
    for (int i = 0; i < count; ++i) {
      ColourLine& line = lines[colours[size_t(i)]];
      if (line.empty()) order.push_back(colours[size_t(i)]);
      line.Put(x, char('?' + bits[size_t(i)]));
    }
  }
  for (size_t i = 0; i < order.size(); ++i) {
    out += '#' + std::to_string(order[i]) + lines[order[i]].Take();
    if (i + 1 < order.size()) out += '$';  // back to the band's start for the next colour
  }
}

}  // namespace

std::string SixelImage(const uint32_t* dots, int width, int height, SixelPalette& palette) {
  std::vector<uint8_t> registers(size_t(width) * size_t(height));
  for (size_t i = 0; i < registers.size(); ++i) registers[i] = palette.Index(dots[i]);
  // Pixels 1:1, the dots not drawn left as they are; the raster's size.
  std::string out = "\x1bP9;1q\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
  DefineColours(registers, palette, out);
  std::array<ColourLine, 256> lines;
  for (int row = 0; row < height; row += kBandRows) {
    if (row > 0) out += '-';  // the next band
    DrawBand(registers, width, height, row, lines, out);
  }
  return out + "\x1b\\";
}
