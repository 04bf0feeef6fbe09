// The painter of crunched screens: runs a stream of cell codes into a cell
// buffer. It touches nothing else: not the cursor, not textAttr.
#pragma once

#include <cstdint>
#include <span>

#include "screens/crunched_image.h"

// Paints the first `length` bytes of `source` into `cells`, the first cell at
// byte offset `destination`. Every call starts from attribute 00h. Cells that
// would fall past the buffer's end are dropped, no byte past the end of
// `source` is read, and a run whose operands are cut off by the length ends
// the decoding without being drawn.
void UncrunchScreen(std::span<uint8_t, kPageBytes> cells, std::span<const uint8_t> source,
                    uint16_t destination, uint16_t length);

// Paints a stored image into the colour text page, the first cell at byte
// offset `destination` ((row - 1) * 160 for column 1 of a row).
void UncrunchScreen(const CrunchedImage& image, uint16_t destination);
