// Cells, rows and the whole page written and read straight in the video
// buffer: no cursor movement, no textAttr change, no waiting for the display.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

using ScreenImage = std::array<uint8_t, 4000>;
using RowImage = std::array<uint8_t, 160>;

// Writes at most 80 characters of text from (col, row) in attr; a text
// passing column 80 goes on at column 1 of the next row.
void WriteAt(int col, int row, uint8_t attr, std::string_view text);
uint8_t AttrAt(int col, int row);
void SaveRow(int row, RowImage& buffer);
void RestoreRow(int row, const RowImage& buffer);
void SaveScreen(ScreenImage& buffer);
void RestoreScreen(const ScreenImage& buffer);
