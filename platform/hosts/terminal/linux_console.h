// The Linux virtual console, which reports no key releases but tells the
// state of its Shift, Ctrl and Alt keys.
#pragma once

#include <cstdint>
#include <optional>

// The BIOS flag bits of the console's shift state (as TIOCLINUX subcode 6
// reports it: bit 0 Shift, 1 AltGr, 2 Ctrl, 3 Alt, 4 left Shift, 5 right Shift).
uint8_t BiosFlagsOfConsoleShiftState(uint8_t state);

// The keys held on the console that fd is, or none when fd is not a Linux
// virtual console.
std::optional<uint8_t> LinuxConsoleShiftFlags(int fd);
