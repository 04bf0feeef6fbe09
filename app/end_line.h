// The line on standard error after a run that ended with a non-zero code,
// once the terminal has been given back: what ended it, in words.
#pragma once

#include <string>

// "bcv-app: Illegal bar speed!", "bcv-app: terminated by Ctrl-Break",
// "bcv-app: BRINE.APP: disk full (error 101)"; empty for code 0.
std::string EndLine(int exitCode);
