// The window's keyboard as the PC's: SDL's scancodes (positions on the
// keyboard) as set-1 make codes, the modifier state as the BIOS flag byte.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/machine/pc_keyboard.h"

// The set-1 make code of the key at scancode; 0 for keys the PC has not.
uint8_t Set1CodeOf(SDL_Scancode scancode);

// The key that types no character of its own at scancode, if it is one.
// The numeric keypad's keys count while Num Lock is off.
std::optional<PcKey> SpecialKeyOf(SDL_Scancode scancode, bool numLock);

// The US-layout character of a key, for Ctrl and Alt combinations; 0 for none.
uint8_t UsCharacterOf(SDL_Scancode scancode);

// BIOS flag byte bits 0..3 and the lock bits 4..6 of SDL's modifier state.
uint8_t ShiftFlagsOf(SDL_Keymod mods);
uint8_t LockFlagsOf(SDL_Keymod mods);
