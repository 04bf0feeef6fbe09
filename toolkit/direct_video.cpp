#include "toolkit/direct_video.h"

#include <algorithm>

#include "toolkit/settings.h"

namespace {

constexpr int kPageBytes = 4000;

int OffsetOf(int col, int row) { return (row - 1) * 160 + (col - 1) * 2; }

// Only the 25 rows of the page are addressed: what lies outside is skipped.
bool InPage(int offset) { return offset >= 0 && offset + 1 < kPageBytes; }

}  // namespace

void WriteAt(int col, int row, uint8_t attr, std::string_view text) {
  int offset = OffsetOf(col, row);
  for (char c : text.substr(0, 80)) {
    if (InPage(offset)) {
      toolkit.videoBuffer[offset] = static_cast<uint8_t>(c);
      toolkit.videoBuffer[offset + 1] = attr;
    }
    offset += 2;
  }
}

uint8_t AttrAt(int col, int row) {
  const int offset = OffsetOf(col, row);
  return InPage(offset) ? toolkit.videoBuffer[offset + 1] : 0;
}

void SaveRow(int row, RowImage& buffer) {
  if (row < 1 || row > 25) return;
  std::copy_n(toolkit.videoBuffer + OffsetOf(1, row), buffer.size(), buffer.begin());
}

void RestoreRow(int row, const RowImage& buffer) {
  if (row < 1 || row > 25) return;
  std::copy(buffer.begin(), buffer.end(), toolkit.videoBuffer + OffsetOf(1, row));
}

void SaveScreen(ScreenImage& buffer) { std::copy_n(toolkit.videoBuffer, buffer.size(), buffer.begin()); }

void RestoreScreen(const ScreenImage& buffer) { std::copy(buffer.begin(), buffer.end(), toolkit.videoBuffer); }
