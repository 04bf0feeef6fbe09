// What a terminal answers when the program asks for its device attributes,
// one answer for each kind of terminal the tests play. A terminal that
// answers nothing is played by leaving the question unanswered.
#pragma once

inline constexpr char kAskDeviceAttributes[] = "\x1b[c";

// A VT220 with ANSI colour, as xterm-like terminals answer.
inline constexpr char kXtermAttributes[] = "\x1b[?62;22c";
// A VT102, which names no colour.
inline constexpr char kVt102Attributes[] = "\x1b[?6c";
// SyncTERM: = and the codes of "CTerm", then its version, 1.316.
inline constexpr char kCtermAttributes[] = "\x1b[=67;84;101;114;109;1;316c";
