#include "platform/hosts/terminal/size_notice.h"

#include <algorithm>
#include <utility>

#include "platform/hosts/ansi/centred_lines.h"
#include "platform/machine/frame.h"

namespace {

constexpr std::string_view kWaiting = " The program waits until then.";

}  // namespace

std::string SizeNoticeText(int cols, int rows) {
  const bool narrow = cols < kTextColumns, low = rows < kTextRows;
  std::string text;
  if (narrow && low) {
    text = "This terminal is " + std::to_string(cols) + "x" + std::to_string(rows) + "; bcv-app needs " +
           std::to_string(kTextColumns) + "x" + std::to_string(kTextRows) +
           ". Please make it wider and taller.";
  } else if (narrow) {
    text = "This terminal is " + std::to_string(cols) + " columns wide; bcv-app needs " +
           std::to_string(kTextColumns) + ". Please make it wider.";
  } else {
    text = "This terminal is " + std::to_string(rows) + " rows high; bcv-app needs " +
           std::to_string(kTextRows) + ". Please make it taller.";
  }
  return text += kWaiting;
}

std::vector<std::string> WrapAtWords(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width < 1) return lines;
  const size_t limit = size_t(width);
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, std::min(end - at, limit));
    at += word.size();
    if (!line.empty() && line.size() + 1 + word.size() > limit) lines.push_back(std::exchange(line, {}));
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string SizeNoticeBytes(int cols, int rows) {
  return "\x1b[0m\x1b[H\x1b[2J\x1b[?25l" + CentredLines(WrapAtWords(SizeNoticeText(cols, rows), cols), cols, rows);
}
