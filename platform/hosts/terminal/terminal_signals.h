// The terminal put back when a signal ends or stops the process, and the
// signals that say the terminal changed (its size, or a continue after a
// stop). The handlers do only async-signal-safe things.
#pragma once

#include <termios.h>

#include <string_view>

// From now on SIGTERM, SIGHUP, SIGINT, SIGQUIT and the crash signals
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) first write restoreBytes to fd
// and put back the saved settings, then end the process by the same signal.
// SIGTSTP does the same and stops; after the continue the terminal gets the
// raw settings and resumeBytes again. May be called again to change the texts.
void InstallTerminalRestore(int fd, const termios& saved, std::string_view restoreBytes, const termios& raw,
                            std::string_view resumeBytes);
// Gives every signal above its default action back.
void RemoveTerminalRestore();

// A descriptor that becomes readable when the terminal changed: a new size,
// or the process continued after a stop (the screen must be redrawn).
int TerminalChangeFd();
// Whether the terminal changed since the last call.
bool TakeTerminalChange();
