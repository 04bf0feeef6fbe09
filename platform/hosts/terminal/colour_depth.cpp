#include "platform/hosts/terminal/colour_depth.h"

#include <string>

namespace {

constexpr char kEsc = 0x1B;
constexpr std::string_view kDcs = "\x1bP", kSt = "\x1b\\";

}  // namespace

std::optional<ColourDepth> ForcedColourDepth(std::string_view value) {
  if (value == "16") return ColourDepth::Ansi16;
  if (value == "256") return ColourDepth::Palette256;
  if (value == "24bit") return ColourDepth::TrueColour;
  return std::nullopt;
}

bool ColorTermSaysTrueColour(std::string_view value) { return value == "truecolor" || value == "24bit"; }

std::string SettingReplies::Filter(std::string_view bytes) {
  std::string rest;
  std::string input;
  input.swap(unfinished_);
  input.append(bytes);
  std::string_view pending = input;
  while (!pending.empty()) {
    const size_t start = pending.find(kDcs);
    if (start == std::string_view::npos) {
      if (awaiting_ && pending.ends_with(kEsc)) {
        pending.remove_suffix(1);
        unfinished_.push_back(kEsc);
      }
      rest += pending;
      break;
    }
    rest += pending.substr(0, start);
    pending.remove_prefix(start);
    const size_t end = pending.find(kSt);
    if (end == std::string_view::npos) {
      // An answer too long to be one is dropped.
      if (pending.size() <= kLongestReply) unfinished_ = pending;
      break;
    }
    Take(pending.substr(kDcs.size(), end - kDcs.size()));
    pending.remove_prefix(end + kSt.size());
  }
  return rest;
}

// "1$r" and the settings: the background set as asked, with colons or
// semicolons between its parts.
void SettingReplies::Take(std::string_view reply) {
  if (!reply.starts_with("1$r") || !reply.ends_with('m')) return;
  if (reply.find("1:2:3") != std::string_view::npos || reply.find("1;2;3") != std::string_view::npos)
    trueColour_ = true;
}
