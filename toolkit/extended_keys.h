// The key codes of extended keystrokes.
#pragma once

#include "toolkit/key_codes.h"

// Replaces the scan code of an extended keystroke (the byte after its 0) by
// its key code; a scan code without one is left as it is.
void MapExtendedKey(KeyCode& code);
