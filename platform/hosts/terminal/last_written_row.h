// The lowest row of a frame that shows anything: below it the terminal may
// write its own lines without covering the page.
#pragma once

#include "platform/machine/frame.h"

// 0-based; -1 for a page that is all blanks on black. A cell shows nothing
// when its character is a blank (00h, 20h, FFh) on background colour 0.
int LastWrittenRow(const Frame& frame);
