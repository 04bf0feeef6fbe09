/*
 * Sorts the terminal's answers from key input and records what they reveal. Take dispatches a
 * parsed CSI sequence on its marker and final byte and updates the reply fields, while the free
 * functions keep no state and judge raw text or a sequence by shape alone. A false or Differs
 * result leaves the input to be treated as something else.
 */
#include "platform/hosts/ansi/terminal_replies.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr uint8_t kEsc = 0x1B, kBel = 0x07;

}  // namespace

bool TerminalReplies::Take(const CsiSequence& csi) {
  if (csi.marker == '=' && csi.final == 'c') {
    // "CTerm" as the character codes CTerm puts first in its answer.
    constexpr std::array<int, 5> kCtermName = {67, 84, 101, 114, 109};
    ++deviceAttributes;
    // Absent parameters are -1, so a shorter answer fails the comparison; once set, cterm stays
    // set.
    cterm = cterm || std::equal(kCtermName.begin(), kCtermName.end(), csi.params.begin(),
                                [](int code, const auto& param) { return param[0] == code; });
    return true;
  }
  if (csi.marker == '>' && csi.final == 'c') {
    terminalKind = csi.Param(0, 0, 0);
    return true;
  }
  if (csi.marker == 0 && csi.final == 't') return TakeWindowReport(csi);
  if (csi.marker != '?') return false;
  if (csi.final == 'u') {
    kittyKeyboard = true;
    kittyFlags = csi.Param(0, 0, 0);
  }
  if (csi.final == 'c') {
    ++deviceAttributes;
    constexpr int kSixelAttribute = 4;
    // Starts at 1 because the first parameter is the terminal's class, not a feature: ?64;4c sets
    // sixel, ?4c does not.
    for (int i = 1; i < CsiSequence::kMaxParams; ++i) sixel = sixel || csi.params[i][0] == kSixelAttribute;
  }
  // XTSMGRAPHICS: item 1 (colour registers), status 0 (success), the count.
  if (csi.final == 'S' && csi.Param(0, 0, 0) == 1 && csi.Param(1, 0, -1) == 0) sixelRegisters = csi.Param(2, 0, 0);
  if (csi.final == 'y' && csi.intermediate == '$' && csi.Param(0, 0, 0) == 2026) {
    const int state = csi.Param(1, 0, 0);
    // Mode reports give 0 for an unknown mode and 4 for one permanently reset, so neither counts
    // as support.
    synchronizedOutput = state >= 1 && state <= 3;
  }
  // Any other sequence marked ? is consumed too, so it never passes for a key.
  return true;
}

// CSI 6 ; height ; width t: the cell size; CSI 4 ; height ; width t: the
// text area's.
bool TerminalReplies::TakeWindowReport(const CsiSequence& csi) {
  // Height comes before width: CSI 6;16;8t gives a cell 8 wide and 16 high.
  const Pixels size{csi.Param(2, 0, 0), csi.Param(1, 0, 0)};
  if (csi.Param(0, 0, 0) == 6) cell = size;
  if (csi.Param(0, 0, 0) == 4) textArea = size;
  return true;
}

// tmux names itself T (84) in its secondary device attributes, screen S (83).
bool TerminalReplies::Multiplexer() const { return terminalKind == 'T' || terminalKind == 'S'; }

bool IsCursorPositionReport(const CsiSequence& csi, bool modifiedF3AsCsiR) {
  constexpr int kMostModifiers = 16;  // 1 + Shift, Alt, Ctrl and Meta
  if (csi.final != 'R' || csi.marker != 0 || csi.intermediate != 0 || csi.params[1][0] < 0) return false;
  // With the flag set, 1;5R is the key, while 1;17R and 2;5R are reports.
  return !modifiedF3AsCsiR || csi.Param(0, 0, 1) != 1 || csi.params[1][0] > kMostModifiers;
}

bool AnswersTrueColour(std::string_view reply) {
  if (!reply.starts_with("1$r") || !reply.ends_with('m')) return false;
  return reply.find("1:2:3") != std::string_view::npos || reply.find("1;2;3") != std::string_view::npos;
}

bool AnswersKittyGraphics(std::string_view text) {
  const size_t message = text.find(';');
  if (!text.starts_with('G') || message == std::string_view::npos) return false;
  const std::string_view keys = text.substr(1, message - 1);
  // The comma keeps an id such as i=310 from matching.
  return (keys == "i=31" || keys.starts_with("i=31,")) && text.substr(message + 1) == "OK";
}

ControlString ScanControlString(std::string_view bytes) {
  const size_t end = std::min(bytes.size(), kLongestControlString);
  // Skips the two-byte introducer, whose own Esc would otherwise read as a terminator.
  for (size_t i = 2; i < end; ++i) {
    const auto byte = uint8_t(bytes[i]);
    if (byte == kBel) return {ControlString::Ended, i + 1, i};
    if (byte == kEsc) {
      // The backslash of ST may still arrive in the next read.
      if (i + 1 == bytes.size()) return {ControlString::Open};
      if (bytes[i + 1] == '\\') return {ControlString::Ended, i + 2, i};
      return {ControlString::Broken};
    }
    if (byte < 0x20 || byte == 0x7F) return {ControlString::Broken};
  }
  return {ControlString::Open};
}

Shape SettingAnswerShape(std::string_view bytes) {
  for (const std::string_view answer : {"\x1bP1$r", "\x1bP0$r"}) {
    if (bytes.starts_with(answer)) return Shape::Matches;
    // A proper prefix, even empty input, may still grow into an answer.
    if (answer.starts_with(bytes)) return Shape::MayMatch;
  }
  return Shape::Differs;
}
