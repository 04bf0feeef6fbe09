// The toolkit's start-up, run once after the console starts and before the
// program's own work.
#pragma once

// Gives the settings their start values, sets the underline cursor, detects
// the display, switches blinking on, builds the time and date texts, loads
// the key script and installs the termination report. Draws nothing.
void ToolkitInit();
