// The key script "UTILITY.GO": keystrokes for the key reader, read into
// toolkit.pendingKeys at start-up and then deleted.
#pragma once

#include <string_view>

inline constexpr std::string_view kKeyScriptName = "UTILITY.GO";

// Whether a file (not a directory) of that name is found.
bool FileExists(std::string_view name);
// Appends the script's bytes up to its end or its first 1Ah to
// toolkit.pendingKeys (at most 255 kept), then deletes it. A script that
// cannot be opened is left alone; a read or close error ends the program.
void LoadKeyScript();
