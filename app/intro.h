// The intro: the credit rises from the bottom row to the top, flashes, and
// gives way to the logo.
#pragma once

// Plays the intro. Leaves the logo on the screen, the cursor at column 1,
// row 1, and foreground 8 in textAttr.
void PlayIntro();
