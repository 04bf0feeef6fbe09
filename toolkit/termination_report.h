// The exit handler that reports an abnormal end in a framed box at the bottom
// of the screen and waits for a key, and that puts back the cursor and the
// text attribute at every end.
#pragma once

#include <cstdint>
#include <string>

// Installed at the head of the exit chain by ToolkitInit; hands on to
// toolkit.previousExitHandler.
void TerminationReport();
// value as four upper-case hexadecimal digits, leading zeros kept.
std::string HexWord(uint16_t value);
