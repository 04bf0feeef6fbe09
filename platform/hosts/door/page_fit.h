// A caller's terminal smaller than the page of 80x25 would scroll and garble
// it (SyncTERM's window is 80x24 with its status line unless told
// otherwise). CTerm hides its status line when asked (DECSSDT), and tells
// its new size; a terminal that still has too few rows or columns gets a
// notice of what to change instead of the page.
#pragma once

#include <string>
#include <string_view>

#include "platform/hosts/door/telnet.h"

// DECSSDT: no status display, its row given to the screen; and the
// terminal's own status line again, at the end.
inline constexpr std::string_view kHideStatusLine = "\x1b[0$~";
inline constexpr std::string_view kShowStatusLine = "\x1b[1$~";

bool PageFits(WindowSize size);

// The bytes that clear the caller's screen and show, in the rows and
// columns it has, what it is and what the door needs, how to get that, and
// then what (a line of at most 40 characters).
std::string PageFitNotice(WindowSize size, std::string_view then);
