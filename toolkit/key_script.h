// The key script "UTILITY.GO": keystrokes for the key reader, read into
// toolkit.pendingKeys at start-up and then deleted.
#pragma once

#include <string_view>

inline constexpr std::string_view kKeyScriptName = "UTILITY.GO";

// Whether a regular file of that name is found, also through a link; a
// directory, FIFO, device or socket is not.
bool FileExists(std::string_view name);
// Appends the script's bytes up to its end or its first 1Ah to
// toolkit.pendingKeys (at most 255 kept; no more than its first 255 bytes
// are read), then deletes it. A script that cannot be opened, or is not a
// regular file, is left alone; a read or close error ends the program.
void LoadKeyScript();
