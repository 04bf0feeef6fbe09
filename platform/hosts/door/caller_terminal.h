// What a BBS caller's terminal can do, from its answers at the start. Every
// caller gets what ANSI.SYS had: code page 437, ANSI-BBS colours, a cursor
// shown or hidden, and a bottom right cell that must not scroll. CTerm
// (SyncTERM) adds repeats, erases in the background colour, cell edits,
// iCE colours and SGR 22 and 25; its ECH stops before the last column and
// its DCH blanks one cell too many (as SyncTERM 1.10a shows them);
// a VT102 inserts in insert mode; a VT220 or later inserts cells and sets
// the cursor's shape. Those that answer as a VT102 (PuTTY, the Linux
// console) or a VT220 or later (xterm and the terminals like it) erase in
// the background colour set, a VT102 only to a row's end (EL), a VT220
// also cells in place (ECH); a VT100's answer is also a multiplexer's,
// whose erases may show the terminal's own background: it gets none.
#pragma once

#include <string>

#include "platform/hosts/ansi/terminal_renderer.h"
#include "platform/hosts/ansi/terminal_replies.h"

TerminalCapabilities CallerCapabilities(const TerminalReplies& replies);

// The bytes that give the caller's terminal back its own colours, cursor
// and cursor shape.
std::string CallerRestoreBytes(const TerminalCapabilities& capabilities);
