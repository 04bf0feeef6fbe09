// Ending the process by a signal, as if it had come from outside: the way
// every host ends on a hangup, and the terminal's handlers end after the
// terminal was given back.
#pragma once

// Raises the signal with its default action, unblocked first (also from
// inside the signal's own handler, where it is blocked).
void RaiseWithDefaultAction(int signal);

// Ends the process by the signal with its default action.
[[noreturn]] void EndBySignal(int signal);
