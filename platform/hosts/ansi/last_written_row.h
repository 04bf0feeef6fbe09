// The lowest row of a frame that shows anything: below it the terminal may
// write its own lines without covering the page.
#pragma once

#include <string>

#include "platform/machine/frame.h"

// 0-based; -1 for a page that is all blanks on black. A cell shows nothing
// when its character is a blank (00h, 20h, FFh) on background colour 0.
int LastWrittenRow(const Frame& frame);

// Where the cursor goes as the program gives the terminal back: where the
// program left it or, after a non-zero end, on a fresh line below the last
// written row, so that the lines that follow (the end's own, the shell's
// prompt) go below the report box instead of over it.
std::string CursorAtEnd(const Frame& frame, bool onFreshLine);
