// The idle screen saver: a blank screen with a small box that moves to a
// random place every 30 seconds, until the space bar, Esc or stuffed keys.
#pragma once

// Puts back the screen, cursor, cursor shape and textAttr on return; the
// clock and date are redrawn at their places. Keys typed meanwhile are
// consumed; the last byte read stays in lastKey.
void ScreenSaver();
