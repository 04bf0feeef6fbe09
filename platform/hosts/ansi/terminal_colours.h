// The terminal's own background and cursor colours: asked at the start
// (OSC 11 and OSC 12 with "?"), replaced for the run where the terminal
// answered (the padding around the page black as the page, the cursor
// light grey, seen on the black fields also where the theme draws it in a
// dark foreground), and given back at the end.
#pragma once

#include <string>
#include <string_view>

// Asks both colours; a terminal that does not know the questions ignores them.
inline constexpr std::string_view kAskColours = "\x1b]11;?\x1b\\\x1b]12;?\x1b\\";

struct TerminalColours {
  // The colours the terminal answered with, as it wrote them ("rgb:ffff/ffff/ffff");
  // empty where it did not answer.
  std::string background, cursor;
  // The cursor is set for the run although the terminal told no colour
  // (urxvt answers no colour question, and without a colour of its own draws
  // the cursor in the theme's foreground): at the end only the reset follows.
  bool cursorUntold = false;

  // Notes the text of an OSC answer (between "Esc ]" and its terminator)
  // where it is one of the two colours in the form "rgb:" and hex digits;
  // anything else is left alone.
  void Take(std::string_view text);
  // The colours for the run: those the terminal answered, and the cursor's
  // where untold.
  std::string RunBytes() const;
  // The terminal's own colours again: the colour it answered, for terminals
  // that set colours but cannot reset them, then the reset to its default.
  // The reset of a cursor colour untold ends with BEL: urxvt, which knows no
  // reset, shows the backslash of an ST after an OSC it does not know.
  std::string GiveBackBytes() const;
};
