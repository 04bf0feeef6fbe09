// How many colours the terminal shows: the user's choice, what the
// environment and the terminfo entry say and, where these are silent, the
// terminal's answer to the question whether it keeps 24-bit colours.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/hosts/ansi/terminal_renderer.h"
#include "platform/hosts/terminal/terminfo_description.h"

// The value of an environment variable; empty where it is not set.
using EnvironmentLookup = std::function<std::string_view(std::string_view name)>;

// BCV_COLORS=16|256|24bit; anything else chooses nothing.
std::optional<ColourDepth> ForcedColourDepth(std::string_view value);
// COLORTERM=truecolor|24bit says 24-bit colour; it says nothing of less.
bool ColorTermSaysTrueColour(std::string_view value);
// The variables that terminals with 24-bit colour set for their programs:
// MLTERM, VTE_VERSION 3600 or later, KONSOLE_VERSION, WT_SESSION, and
// TERM_PROGRAM iTerm.app (version 3 or later), WezTerm, vscode, Hyper or
// ghostty. Not under a TERM of screen or linux: there a multiplexer or the
// console draws, whatever terminal the variables came from.
bool TerminalSaysTrueColour(const EnvironmentLookup& environment);

// The depth chosen before asking: the user's, or 24-bit colour where
// COLORTERM, terminfo or the terminal's own variables say so in this order;
// nothing where only the terminal's answer can tell.
std::optional<ColourDepth> ColourDepthWithoutAsking(const TerminalDescription& description,
                                                    const EnvironmentLookup& environment);
// The depth with the terminal's answer: 24-bit where it kept them, else as
// many colours as terminfo says.
ColourDepth ColourDepthOfTerminal(const TerminalDescription& description, const EnvironmentLookup& environment,
                                  bool answeredTrueColour);
