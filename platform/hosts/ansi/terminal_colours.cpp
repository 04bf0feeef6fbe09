#include "platform/hosts/ansi/terminal_colours.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kBackground = "11;", kCursor = "12;";
// The page's black, and the VGA's light grey for the cursor.
constexpr std::string_view kRunBackground = "rgb:00/00/00", kRunCursor = "rgb:aa/aa/aa";

// "rgb:" and three groups of 1 to 4 hex digits between slashes.
bool IsRgbColour(std::string_view colour) {
  if (!colour.starts_with("rgb:")) return false;
  colour.remove_prefix(4);
  for (int group = 0; group < 3; ++group) {
    const size_t digits =
        size_t(std::find_if(colour.begin(), colour.end(),
                            [](char c) { return !std::isxdigit(static_cast<unsigned char>(c)); }) -
               colour.begin());
    if (digits < 1 || digits > 4) return false;
    colour.remove_prefix(digits);
    if (group < 2) {
      if (!colour.starts_with('/')) return false;
      colour.remove_prefix(1);
    }
  }
  return colour.empty();
}

std::string Osc(std::string_view text) { return "\x1b]" + std::string(text) + "\x1b\\"; }

}  // namespace

void TerminalColours::Take(std::string_view text) {
  const std::string_view colour = text.substr(std::min(text.size(), kBackground.size()));
  if (!IsRgbColour(colour)) return;
  if (text.starts_with(kBackground)) background = colour;
  if (text.starts_with(kCursor)) cursor = colour;
}

std::string TerminalColours::RunBytes() const {
  std::string bytes;
  if (!background.empty()) bytes += Osc(std::string(kBackground) + std::string(kRunBackground));
  if (!cursor.empty() || cursorUntold) bytes += Osc(std::string(kCursor) + std::string(kRunCursor));
  return bytes;
}

std::string TerminalColours::GiveBackBytes() const {
  std::string bytes;
  if (!background.empty()) bytes += Osc(std::string(kBackground) + background) + Osc("111");
  if (!cursor.empty()) {
    bytes += Osc(std::string(kCursor) + cursor) + Osc("112");
  } else if (cursorUntold) {
    bytes += "\x1b]112\a";
  }
  return bytes;
}
