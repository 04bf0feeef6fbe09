// What the terminfo entry of the terminal says about it.
#pragma once

#include <string_view>

#include "platform/hosts/ansi/terminal_renderer.h"

// What the terminfo entry of a terminal says (or, without terminfo, what
// its name suggests).
struct TerminalDescription {
  bool trueColour = false;  // the RGB flag, or 2^24 colours
  ColourDepth colours = ColourDepth::Ansi16;
  bool repeat = false;          // rep
  bool backgroundErase = true;  // bce
};

TerminalDescription DescribeTerminal(std::string_view term);
