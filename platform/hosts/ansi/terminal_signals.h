// The terminal put back when a signal ends or stops the process, and the
// signals that say the terminal changed (its size, or a continue after a
// stop). The handlers do only async-signal-safe things.
#pragma once

#include <termios.h>

#include <string_view>

// From now on every signal whose default ends the process (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT, the crash signals, SIGUSR1, SIGALRM, SIGXCPU, the
// real-time signals, ...) first writes restoreBytes to fd and puts back the
// saved settings, then ends the process by the same signal. SIGTSTP does the
// same and stops (unless stops are ignored); after the continue the terminal
// gets the raw settings and resumeBytes again. The handlers run on a stack of
// their own (a stack overflow still gives the terminal back) and never wait
// for the terminal: what it does not take within a fraction of a second is
// dropped. SIGPIPE and SIGXFSZ are ignored, for the rest of the process: the
// write that would raise them fails instead. May be called again to change
// the texts.
void InstallTerminalRestore(int fd, const termios& saved, std::string_view restoreBytes, const termios& raw,
                            std::string_view resumeBytes);
// The terminal is being given back for good: a stop still puts it back, but
// the continue no longer takes it again.
void KeepTerminalGivenBack();
// An ending signal also puts these file status flags back on the
// descriptor (one shared with another process, made non-blocking); -1:
// none.
void PutBackFileFlagsToo(int flags);
// The process has no job control (a BBS door: nobody could continue it):
// SIGTSTP, SIGTTIN and SIGTTOU are ignored for the rest of it, also while
// the restore above is installed.
void IgnoreStops();
// Gives every handled signal above its default action back.
void RemoveTerminalRestore();

// A descriptor that becomes readable when the terminal changed: a new size,
// or the process continued after a stop (the screen must be redrawn).
int TerminalChangeFd();
// Whether the terminal changed since the last call.
bool TakeTerminalChange();
