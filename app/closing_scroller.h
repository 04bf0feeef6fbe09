// The closing scroller: the credit text moves through row 10 of the
// instruction screen, one column a frame.
#pragma once

// Runs the 140 frames; row 10 keeps the last one.
void RunClosingScroller();
