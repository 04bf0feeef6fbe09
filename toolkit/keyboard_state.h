// Shift, Ctrl and Alt as the BIOS keyboard flag byte shows them.
#pragma once

// letter: A Alt, C Ctrl, L left Shift, R right Shift (either case).
bool ShiftKeyDown(char letter);
