// How many colours the terminal shows and which edits it has: from the
// user's choice, the environment, the terminal's terminfo entry and, where
// these are silent about 24-bit colour, the terminal's own answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/hosts/terminal/terminal_output.h"

// What the terminfo entry of a terminal says (or, without terminfo, what
// its name suggests).
struct TerminalDescription {
  bool trueColour = false;  // the RGB flag, or 2^24 colours
  ColourDepth colours = ColourDepth::Ansi16;
  bool repeat = false;          // rep
  bool backgroundErase = true;  // bce
};

// BCV_COLORS=16|256|24bit; anything else chooses nothing.
std::optional<ColourDepth> ForcedColourDepth(std::string_view value);
// COLORTERM=truecolor|24bit says 24-bit colour; it says nothing of less.
bool ColorTermSaysTrueColour(std::string_view value);
TerminalDescription DescribeTerminal(std::string_view term);

// Sets a 24-bit background, asks the terminal what it has set (DECRQSS),
// and resets the colours: a terminal that keeps 24 bits answers with them.
inline constexpr std::string_view kAskTrueColour = "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[m";

// Takes the terminal's answers to DECRQSS (DCS ... ST) out of its input,
// so that they do not reach the key decoder, and notes a 24-bit answer.
class SettingReplies {
 public:
  // While an answer is awaited, an Esc at the end of the input is held
  // back: it may open the answer.
  void Await(bool awaiting) { awaiting_ = awaiting; }
  // The input without the answers in it; an unfinished answer is kept for
  // the next call.
  std::string Filter(std::string_view bytes);
  bool trueColour() const { return trueColour_; }

 private:
  static constexpr size_t kLongestReply = 256;
  void Take(std::string_view reply);

  std::string unfinished_;
  bool awaiting_ = false;
  bool trueColour_ = false;
};
