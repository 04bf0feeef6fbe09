#include "platform/hosts/terminal/size_notice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/vterm_screen.h"

namespace {

// The rows a real terminal emulator of that size shows after the bytes.
std::vector<std::string> ShownRows(const std::string& bytes, int cols, int rows) {
  VtermScreen screen(cols, rows);
  screen.Feed(bytes);
  std::vector<std::string> shown;
  for (int row = 0; row < rows; ++row) shown.push_back(screen.Row(row));
  return shown;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

TEST(SizeNotice, SaysWhichWayTheTerminalFallsShort) {
  const struct {
    int cols, rows;
    const char* says;
  } cases[] = {
      {60, 20, "This terminal is 60x20; bcv-app needs 80x25. Please make it wider and taller."},
      {79, 40, "This terminal is 79 columns wide; bcv-app needs 80. Please make it wider."},
      {120, 24, "This terminal is 24 rows high; bcv-app needs 25. Please make it taller."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SizeNoticeText(c.cols, c.rows), std::string(c.says) + " The program waits until then.");
  }
}

TEST(SizeNotice, WrapsAtBlanksAndCutsOnlyAWordLongerThanALine) {
  const struct {
    const char* text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"a bb ccc", 4, {"a bb", "ccc"}},
      {"a bb ccc", 8, {"a bb ccc"}},
      {"a bb ccc", 3, {"a", "bb", "ccc"}},
      {"  two   blanks ", 20, {"two blanks"}},
      {"abcdefgh ij", 3, {"abc", "def", "gh", "ij"}},
      {"word", 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapAtWords(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

// Every width a terminal too narrow may have: no line is wider than the
// terminal, and the words come whole and in order as long as they fit.
TEST(SizeNotice, TheNoticeFitsEveryWidthWithItsWordsWhole) {
  for (int cols = 12; cols < 80; ++cols) {
    const std::string text = SizeNoticeText(cols, 10);
    std::string joined;
    for (const std::string& line : WrapAtWords(text, cols)) {
      EXPECT_LE(int(line.size()), cols);
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text) << cols;
  }
}

TEST(SizeNotice, StandsCentredInTheTerminal) {
  constexpr int kCols = 30, kRows = 9;
  const std::vector<std::string> shown = ShownRows(SizeNoticeBytes(kCols, kRows), kCols, kRows);
  const std::vector<std::string> lines = WrapAtWords(SizeNoticeText(kCols, kRows), kCols);
  ASSERT_EQ(lines.size(), 4u);
  // 5 rows left over: 2 above, 3 below.
  for (int row : {0, 1, 6, 7, 8}) EXPECT_EQ(Trimmed(shown[size_t(row)]), "") << row;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& row = shown[2 + i];
    EXPECT_EQ(Trimmed(row), lines[i]);
    const int left = int(row.find_first_not_of(' ')), right = kCols - 1 - int(row.find_last_not_of(' '));
    EXPECT_LE(std::abs(left - right), 1)
        << "row " << 2 + i << ": " << left << " blanks left, " << right << " right";
  }
}

TEST(SizeNotice, ATinyTerminalShowsTheLinesItHasRoomFor) {
  const std::vector<std::string> shown = ShownRows(SizeNoticeBytes(8, 2), 8, 2);
  const std::vector<std::string> lines = WrapAtWords(SizeNoticeText(8, 2), 8);
  EXPECT_EQ(Trimmed(shown[0]), lines[0]);
  EXPECT_EQ(Trimmed(shown[1]), lines[1]);
}

}  // namespace
