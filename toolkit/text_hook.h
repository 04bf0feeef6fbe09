// The call of a hook setting.
#pragma once

#include <string>

#include "toolkit/settings.h"

// Calls hook with a copy of text (at most 255 characters), if the hook is set.
void CallTextHook(TextHook hook, const std::string& text);
